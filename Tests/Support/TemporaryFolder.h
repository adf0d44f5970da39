#pragma once

#include "TolviBase/System/Environment.h"

#include <functional>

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

    /// For a program that is interrupted: runs `first` on each folder that lives, removes them all and ends the
    /// program with `status`. Meanwhile no folder is made or removed, whatever the other threads are doing.
    [[noreturn]] static void removeAllAndExit(const std::function<void(const Path&)>& first, int status);

private:
    Path path_;
};

} // namespace tolvi::test
