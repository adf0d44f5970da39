#pragma once

#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/TerminalApps.h"

namespace tolvi {

/// Ghostty when it is asked for and installed; else the system's chosen terminal.
class XTerminalApps final : public TerminalApps {
public:
    explicit XTerminalApps(XConnection& x) : x_(x) {}

    Result open(const Request& request) override;
    std::vector<Pid> processesOn(int terminal) override;
    std::string_view appChoices() override {
        return "<Terminal|iTerm2|Ghostty: x-terminal-emulator, or ghostty for Ghostty>";
    }

private:
    XConnection& x_;
};

} // namespace tolvi
