#pragma once

#include "TolviPlatform/Dock.h"

#include <csignal>

namespace tolvi {

/// Linux panels have no common interface, so there is no switch to turn and no list to read.
class LinuxDock final : public Dock {
public:
    std::optional<bool> autohide() override { return std::nullopt; }
    void setAutohide(bool) override {}
    void restart(Pid dock) override { kill(dock, SIGTERM); }
    std::optional<std::vector<DockItem>> items(Pid) override { return std::nullopt; }
};

} // namespace tolvi
