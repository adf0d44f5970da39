#pragma once

#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/Machine.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi {

class LinuxMachine final : public Machine {
public:
    explicit LinuxMachine(UserSession& user) : user_(user) {}

    MachineStats stats() override;
    /// Linux firewalls go by ports, and only root can read their rules.
    std::optional<bool> firewallAdmits(const Path&) override { return std::nullopt; }

    bool setBrightness(double level) override;
    bool lockScreen() override;
    bool sleep() override { return changePower("Suspend"); }
    bool shutDown() override { return changePower("PowerOff"); }
    bool restart() override { return changePower("Reboot"); }

private:
    bool changePower(const std::string& method);

    UserSession& user_;
    Bus system_{Bus::Kind::system};
    Bus session_{Bus::Kind::session};
};

} // namespace tolvi
