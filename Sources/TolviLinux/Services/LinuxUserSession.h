#pragma once

#include "TolviLinux/Input/XLocalInput.h"
#include "TolviLinux/Services/Bus.h"
#include "TolviLinux/X11/XIdle.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi {

/// The lock comes from logind or the screen saver. With X up and neither of them, nothing can have locked the screen.
class LinuxUserSession final : public UserSession {
public:
    explicit LinuxUserSession(PostLedger& ledger) : localInput_(ledger) {}

    std::optional<SessionFacts> facts() override;
    Subscription watch(std::function<void(SessionEvent)> callback) override;

    IdleTimes idleTimes() override { return idle_.times(); }
    Subscription watchLocalInput(std::function<void(const LocalInput&)> callback) override {
        return localInput_.watch(std::move(callback));
    }
    bool isDisplayAsleep() override { return idle_.isDisplayAsleep(); }
    bool declareUserActivity() override;
    void keepDisplayAwake(std::string_view reason) override;

private:
    XConnection x_;
    XIdle idle_{x_};
    XLocalInput localInput_;
    Bus system_{Bus::Kind::system};
    Bus session_{Bus::Kind::session};
};

} // namespace tolvi
