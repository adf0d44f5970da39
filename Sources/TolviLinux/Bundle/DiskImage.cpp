#include "TolviLinux/Bundle/DiskImage.h"

#include "TolviBase/System/ChildProcess.h"

#include <algorithm>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

namespace tolvi::DiskImage {
namespace {

// A compressed archive may unpack to far more than its own size; no release comes near these.
constexpr la_int64_t maxUnpackedBytes = la_int64_t{4} << 30;
constexpr std::size_t maxEntries = 100'000;

bool isPlain(archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    return (type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK) && !archive_entry_hardlink(entry) &&
           (archive_entry_perm(entry) & ~0777U) == 0 && archive_entry_sparse_count(entry) == 0;
}

} // namespace

bool pack(const Path& bundle, const Path& image) {
    const Command tar{{"tar", "--create", "--gzip", "--hard-dereference", "--owner=0", "--group=0", "--force-local",
                       "--file", image, "--directory", bundle.parent_path(), "--", bundle.filename()}};
    const auto result = ChildProcess::run(tar, Deadline::never());
    return result && result->status == 0;
}

bool unpack(const Path& image, const Path& folder) {
    constexpr int flags = ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                          ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;
    const std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    if (archive_read_open_filename(reader.get(), image.c_str(), 65536) != ARCHIVE_OK || chdir(folder.c_str()) != 0)
        return false;

    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    la_int64_t unpacked = 0;
    for (std::size_t entries = 0; (status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK; ++entries) {
        const la_int64_t size = std::max<la_int64_t>(archive_entry_size(entry), 0);
        if (entries == maxEntries || size > maxUnpackedBytes - unpacked || !isPlain(entry) ||
            archive_read_extract(reader.get(), entry, flags) != ARCHIVE_OK) {
            return false;
        }
        unpacked += size;
    }
    return status == ARCHIVE_EOF;
}

} // namespace tolvi::DiskImage
