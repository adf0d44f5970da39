#pragma once

#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/FileManager.h"

namespace tolvi {

class XdgFileManager final : public FileManager {
public:
    /// No Linux file manager tells it.
    std::vector<Path> selection() override { return {}; }
    bool reveal(const std::vector<Path>& files) override;
    bool trash(const Path& file) override;

    Words tags(const Path& file) override;
    bool setTags(const Path& file, const Words& tags) override;

private:
    Bus session_{Bus::Kind::session};
};

} // namespace tolvi
