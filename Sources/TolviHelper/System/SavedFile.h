#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"

namespace tolvi {

/// A new file, named like "Screenshot 2026-01-31 at 09.05.00.png". It replaces none, and is deleted again unless it is
/// kept.
class SavedFile {
public:
    /// Ends the verb when the file cannot be made.
    SavedFile(const Path& folder, std::string_view kind, std::string_view extension);
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;
    ~SavedFile();

    [[nodiscard]] bool append(ByteView bytes) { return writeAll(file_.get(), bytes); }
    /// Gives its path.
    std::string keep();

private:
    Path path_;
    FileDescriptor file_;
    bool isKept_ = false;
};

} // namespace tolvi
