#include "TolviBase/System/Files.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvi {

bool Files::exists(const Path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool Files::isFolder(const Path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool Files::isExecutable(const Path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && access(path.c_str(), X_OK) == 0;
}

std::vector<Path> Files::list(const Path& folder) {
    std::vector<Path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        entries.push_back(entry->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::optional<std::string> Files::read(const Path& path, std::size_t limit) {
    // Non-blocking, or opening a named pipe would wait for its writer.
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat facts {};
    if (!file || fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    return readToEnd(file.get(), limit);
}

std::optional<Crypto::Digest> Files::sha256(const Path& path, std::int64_t size) {
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    struct stat facts {};
    if (!file || fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size != size)
        return std::nullopt;
    Crypto::Sha256 hash;
    Bytes buffer(1 << 20);
    while (size >= 0) {
        const std::size_t count = readSome(file.get(), buffer);
        if (count == 0) break;
        hash.update(ByteView(buffer).first(count));
        size -= static_cast<std::int64_t>(count);
    }
    return size == 0 ? std::optional(hash.finish()) : std::nullopt;
}

bool Files::write(const Path& path, std::string_view content, mode_t mode) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::string draft = path.parent_path() / ".tolvi-XXXXXX";
    const FileDescriptor file(mkostemp(draft.data(), O_CLOEXEC));
    if (!file) return false;
    const bool isWritten = fchmod(file.get(), mode) == 0 && writeAll(file.get(), content) && fsync(file.get()) == 0 &&
                           rename(draft.c_str(), path.c_str()) == 0;
    if (!isWritten) unlink(draft.c_str());
    return isWritten;
}

std::optional<FileDescriptor> Files::makeNew(const Path& path) {
    FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file && errno == EEXIST) return std::nullopt;
    return file;
}

bool Files::makePrivateFolder(const Path& folder) {
    mkdir(folder.c_str(), 0700);
    return isPrivateFolder(folder);
}

bool Files::isPrivateFolder(const Path& folder) {
    struct stat facts {};
    return lstat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == geteuid() &&
           (facts.st_mode & 077) == 0;
}

std::optional<FileLock> FileLock::take(const Path& path, Seconds timeout, Mode mode) {
    auto lock = open(path);
    if (!lock || !pollUntil(timeout, 10ms, [&] { return lock->tryTake(mode); })) return std::nullopt;
    return lock;
}

std::optional<FileLock> FileLock::open(const Path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return std::nullopt;
    return FileLock(std::move(file));
}

bool FileLock::tryTake(Mode mode) {
    return flock(file_.get(), (mode == Mode::shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

} // namespace tolvi
