#pragma once

#include "TolviPlatform/DesktopShell.h"
#include "TolviPlatform/Preferences.h"

namespace tolvi {

class LinuxDesktopShell final : public DesktopShell {
public:
    explicit LinuxDesktopShell(Preferences& preferences) : preferences_(preferences) {}

    Json symbolicHotKeys() override;
    bool open(const std::string& path, const Words& arguments) override;
    bool pressClock() override { return false; }

private:
    Preferences& preferences_;
};

} // namespace tolvi
