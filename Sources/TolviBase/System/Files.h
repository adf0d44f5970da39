#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Crypto.h"

#include <sys/types.h>

namespace tolvi {

/// File operations that report failure by their result and never throw.
namespace Files {

// These three follow links.
bool exists(const Path& path);
bool isFolder(const Path& path);
bool isExecutable(const Path& path);

/// Sorted; empty when the folder cannot be read.
std::vector<Path> list(const Path& folder);

/// Nothing for anything but a regular file of at most `limit` bytes.
std::optional<std::string> read(const Path& path, std::size_t limit = 64 << 20);
/// Nothing for a link, and for anything but a regular file of exactly `size` bytes.
std::optional<Crypto::Digest> sha256(const Path& path, std::int64_t size);
/// Readers see the old content or the new, never a mix, also after a crash. Makes missing parent folders.
[[nodiscard]] bool write(const Path& path, std::string_view content, mode_t mode = 0644);

/// A file that did not exist, open for writing, with mode 0600. Nothing when the name is taken, and no descriptor when
/// it cannot be made for another reason.
std::optional<FileDescriptor> makeNew(const Path& path);

/// Makes the folder with mode 0700, or checks that it is no link, is this user's, and is closed to others.
[[nodiscard]] bool makePrivateFolder(const Path& folder);
/// The same check, making nothing.
bool isPrivateFolder(const Path& folder);

} // namespace Files

/// A lock between processes, held until destruction or the death of the process: exclusive, or shared with others
/// that take it shared.
class FileLock {
public:
    enum class Mode { exclusive, shared };

    /// Nothing when it is still taken after `timeout`, or the file cannot be opened. Follows no link.
    static std::optional<FileLock> take(const Path& path, Seconds timeout = 0s, Mode mode = Mode::exclusive);
    /// Opens the file and takes nothing yet: nothing when it cannot be opened. Follows no link.
    static std::optional<FileLock> open(const Path& path);
    /// Once, without waiting. It is held from the first that succeeds.
    [[nodiscard]] bool tryTake(Mode mode = Mode::exclusive);

private:
    explicit FileLock(FileDescriptor file) : file_(std::move(file)) {}

    FileDescriptor file_;
};

} // namespace tolvi
