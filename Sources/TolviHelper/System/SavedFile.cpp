#include "TolviHelper/System/SavedFile.h"

#include "TolviBase/System/Files.h"
#include "TolviHelper/Exit.h"

#include <fmt/chrono.h>

namespace tolvi {

SavedFile::SavedFile(const Path& folder, std::string_view kind, std::string_view extension) {
    std::error_code ignored;
    create_directories(folder, ignored);
    const std::string stem = fmt::format("{} {:%Y-%m-%d at %H.%M.%S}", kind, fmt::localtime(std::time(nullptr)));
    for (int copy = 1; !file_; ++copy) {
        path_ = folder /
                (copy == 1 ? fmt::format("{}.{}", stem, extension) : fmt::format("{} ({}).{}", stem, copy, extension));
        auto made = Files::makeNew(path_);
        if (made && !*made) leave(Status::failed, "cannot save in " + folder.native());
        if (made) file_ = std::move(*made);
    }
}

SavedFile::~SavedFile() {
    std::error_code ignored;
    if (!isKept_) std::filesystem::remove(path_, ignored);
}

std::string SavedFile::keep() {
    isKept_ = true;
    return path_;
}

} // namespace tolvi
