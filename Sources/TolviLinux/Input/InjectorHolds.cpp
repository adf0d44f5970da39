#include "TolviLinux/Input/InjectorHolds.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Json.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvi {
namespace {

constexpr std::string_view prefix = "input-holds-";
/// Not a record: its name does not begin with the prefix.
constexpr std::string_view lockName = "input-holds.lock";
constexpr std::size_t maxRecord = 8192;
/// Each holds it for a few round trips to the X server at most.
constexpr Seconds lockWait = 1s;

bool tryLock(int file) {
    return flock(file, LOCK_EX | LOCK_NB) == 0;
}

Json::Array numbers(const std::bitset<256>& bits) {
    Json::Array items;
    for (std::size_t code = 0; code < bits.size(); ++code) {
        if (bits[code]) items.emplace_back(code);
    }
    return items;
}

std::optional<std::bitset<256>> bitsOf(const Json& items) {
    if (!items.array()) return std::nullopt;
    std::bitset<256> bits;
    for (const Json& item : items.items()) {
        const auto code = item.integer();
        if (!code || *code < 0 || *code >= 256) return std::nullopt;
        bits[static_cast<std::size_t>(*code)] = true;
    }
    return bits;
}

} // namespace

bool InjectorHolds::write(const Held& held) {
    if (held == written_) return true;
    // A record of nothing would stay behind after a normal end, which runs no clean-up.
    if (!held.any()) {
        giveAway();
        return true;
    }
    if (!file_) {
        const auto folder = ThisProcess::privateFolder();
        if (!folder) return false;
        // Locked before it takes its name, so that nobody takes it for a left one. The process id only keeps the names
        // apart; the lock says who lives.
        std::string draft = (*folder / ".input-holds-XXXXXX").string();
        FileDescriptor file(mkostemp(draft.data(), O_CLOEXEC));
        if (!file) return false;
        const Path name = *folder / (std::string(prefix) + std::to_string(getpid()) + draft.substr(draft.size() - 7));
        if (!tryLock(file.get()) || rename(draft.c_str(), name.c_str()) != 0) {
            unlink(draft.c_str());
            return false;
        }
        file_ = std::move(file);
        path_ = name;
    }
    // One write, which a kill cannot cut in half; the line feed marks its end, for any old text after it.
    const std::string line = text(held) + "\n";
    if (pwrite(file_.get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) return false;
    static_cast<void>(ftruncate(file_.get(), static_cast<off_t>(line.size())));
    written_ = held;
    return true;
}

void InjectorHolds::giveAway() {
    // Gone before its lock is let go, so that nobody takes it for a left one.
    if (file_) unlink(path_.c_str());
    file_ = {};
    written_ = {};
}

std::optional<FileLock> InjectorHolds::lock(FileLock::Mode mode) {
    const auto folder = ThisProcess::privateFolder();
    return folder ? FileLock::take(*folder / lockName, lockWait, mode) : std::nullopt;
}

InjectorHolds::Held InjectorHolds::leftOver() {
    Held left;
    Held live;
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return left;
    for (const Path& path : Files::list(*folder)) {
        if (!path.filename().string().starts_with(prefix)) continue;
        const FileDescriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (!file) continue;
        // A lock is per open file, so this process's own record counts as live too.
        const bool isLeft = tryLock(file.get());
        // Its owner took it away before it let go of the lock: it names nothing that is left.
        struct stat facts {};
        if (isLeft && (fstat(file.get(), &facts) != 0 || facts.st_nlink == 0)) continue;
        const auto content = readToEnd(file.get(), maxRecord);
        const auto held = parse(content.value_or(""));
        if (isLeft && (held || content.value_or("").empty())) unlink(path.c_str());
        if (!held) continue;
        (isLeft ? left : live) |= *held;
    }
    left.keys &= ~live.keys;
    left.buttons &= ~live.buttons;
    return left;
}

std::string InjectorHolds::text(const Held& held) const {
    return Json::object({{"display", display_}, {"keys", numbers(held.keys)}, {"buttons", numbers(held.buttons)}})
        .text();
}

/// Nothing for a record of another server, or one that is not whole.
std::optional<InjectorHolds::Held> InjectorHolds::parse(std::string_view text) const {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const auto fields = Json::parseObject(text.substr(0, end));
    if (!fields || (*fields)["display"].string() != display_) return std::nullopt;
    const auto keys = bitsOf((*fields)["keys"]);
    const auto buttons = bitsOf((*fields)["buttons"]);
    if (!keys || !buttons) return std::nullopt;
    return Held{*keys, *buttons};
}

} // namespace tolvi
