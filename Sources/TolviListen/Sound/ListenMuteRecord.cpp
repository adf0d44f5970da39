#include "TolviListen/Sound/ListenMuteRecord.h"

#include "TolviBase/Values/Json.h"

#include <unistd.h>

namespace tolvi {
namespace {

constexpr std::string_view prefix = "audio-mute-";

std::optional<ListenMuteRecord::Facts> parse(std::string_view text) {
    const Json fields = Json::parse(text).value_or(nullptr);
    const auto device = fields["device"].string();
    const auto was = fields["was"].boolean();
    const auto pid = fields["pid"].wholeNumber();
    if (!device || !was || !pid) return std::nullopt;
    return ListenMuteRecord::Facts{*device, *was, static_cast<std::int32_t>(*pid)};
}

} // namespace

std::optional<ListenMuteRecord> ListenMuteRecord::open(const Path& folder) {
    const Path path = folder / (std::string(prefix) + std::to_string(getpid()) + ".json");
    auto lock = FileLock::take(lockOf(path));
    if (!lock) return std::nullopt;
    return ListenMuteRecord(path, std::move(*lock), false);
}

std::vector<std::pair<ListenMuteRecord::Facts, ListenMuteRecord>> ListenMuteRecord::orphans(const Path& folder) {
    std::vector<std::pair<Facts, ListenMuteRecord>> found;
    for (const Path& path : Files::list(folder)) {
        const std::string name = path.filename().string();
        if (!name.starts_with(prefix) || path.extension() != ".json") continue;
        // Taken only when its stream has gone.
        auto lock = FileLock::take(lockOf(path));
        if (!lock) continue;
        ListenMuteRecord record(path, std::move(*lock), true);
        if (const auto facts = parse(Files::read(path).value_or(""))) {
            found.emplace_back(*facts, std::move(record));
        } else {
            record.remove();
        }
    }
    return found;
}

bool ListenMuteRecord::write(const Facts& facts) const {
    const Json fields = Json::object({{"device", facts.device}, {"was", facts.was}, {"pid", facts.pid}});
    return Files::write(path_, fields.text(), 0600);
}

void ListenMuteRecord::remove() const {
    unlink(path_.c_str());
    if (isLeft_) unlink(lockOf(path_).c_str());
}

Path ListenMuteRecord::lockOf(const Path& record) {
    return Path(record).replace_extension(".lock");
}

} // namespace tolvi
