#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"

namespace tolvi {

/// The desktop's view of files. Paths are absolute.
class FileManager {
public:
    virtual ~FileManager() = default;

    /// What the user has selected, where the file manager tells.
    virtual std::vector<Path> selection() = 0;
    [[nodiscard]] virtual bool reveal(const std::vector<Path>& files) = 0;
    [[nodiscard]] virtual bool trash(const Path& file) = 0;

    virtual Words tags(const Path& file) = 0;
    [[nodiscard]] virtual bool setTags(const Path& file, const Words& tags) = 0;
};

} // namespace tolvi
