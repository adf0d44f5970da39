#include "TolviHelper/System/SavedFile.h"

#include "TolviHelper/Exit.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <unistd.h>

namespace tolvi {

SavedFile::SavedFile(const Path& folder, std::string_view kind, std::string_view extension) {
    std::error_code ignored;
    create_directories(folder, ignored);
    const std::string stem = fmt::format("{} {:%Y-%m-%d at %H.%M.%S}", kind, fmt::localtime(std::time(nullptr)));
    for (int copy = 1; !file_; ++copy) {
        path_ = folder /
                (copy == 1 ? fmt::format("{}.{}", stem, extension) : fmt::format("{} ({}).{}", stem, copy, extension));
        file_ = FileDescriptor(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file_ && errno != EEXIST) leave(Status::failed, "cannot save in " + folder.native());
    }
}

SavedFile::~SavedFile() {
    if (!isKept_) unlink(path_.c_str());
}

std::string SavedFile::keep() {
    isKept_ = true;
    return path_;
}

} // namespace tolvi
