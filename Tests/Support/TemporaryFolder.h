#pragma once

#include "TolviBase/System/Environment.h"

namespace tolvi::test {

/// A fresh folder, removed with all that is in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const Path& path() const { return path_; }
    /// Writes a file below the folder, with its parents, and gives its path.
    Path write(const Path& relative, std::string_view content, unsigned mode = 0644) const;

private:
    Path path_;
};

} // namespace tolvi::test
