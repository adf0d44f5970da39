#include "TolviLinux/Services/LinuxUserSession.h"

#include "TolviLinux/Services/DesktopServices.h"

#include <algorithm>

namespace tolvi {
namespace {

class SessionWatch {
public:
    SessionWatch(XIdle& idle, std::function<void(SessionEvent)> callback)
        : callback_(std::move(callback)), wasAsleep_(idle.isDisplayAsleep()) {
        watchLoginService();
        for (const BusObject& saver : DesktopServices::screenSavers()) {
            session_.onSignal(queue_, saver, "ActiveChanged", whenTrue(SessionEvent::screenLocked));
        }
        // X has no event for the display's power state.
        displayPoll_.repeat(1s, [this, &idle] {
            const bool isAsleep = idle.isDisplayAsleep();
            if (!std::exchange(wasAsleep_, isAsleep) && isAsleep) callback_(SessionEvent::displaysSlept);
        });
    }

    ~SessionWatch() { queue_.stop(); }

private:
    Bus::SignalHandler whenTrue(SessionEvent event) {
        return [this, event](const Json::Array& values) {
            if (!values.empty() && values[0] == true) callback_(event);
        };
    }

    void watchLoginService() {
        const BusObject manager = DesktopServices::loginManager();
        system_.onSignal(queue_, manager, "PrepareForSleep", whenTrue(SessionEvent::willSleep));

        const auto path = system_.call(manager, "GetSession", "s", {"auto"}).value().string();
        if (!path) return;
        BusObject session = DesktopServices::loginSession();
        session.path = *path;
        system_.onSignal(queue_, session, "Lock",
                         [this](const Json::Array&) { callback_(SessionEvent::screenLocked); });
        session.interface = "org.freedesktop.DBus.Properties";
        system_.onSignal(queue_, session, "PropertiesChanged", [this](const Json::Array& values) {
            if (values.size() < 2) return;
            if (values[1]["LockedHint"] == true) callback_(SessionEvent::screenLocked);
            if (values[1]["Active"] == false) callback_(SessionEvent::leftConsole);
        });
    }

    std::function<void(SessionEvent)> callback_;
    bool wasAsleep_;
    Bus system_{Bus::Kind::system};
    Bus session_{Bus::Kind::session};
    SerialQueue queue_{"io.tolvi.session"};
    Timer displayPoll_{queue_};
};

} // namespace

std::optional<SessionFacts> LinuxUserSession::facts() {
    if (!x_.isOpen()) return std::nullopt;
    const Json login = system_.properties(DesktopServices::loginSession());
    const bool isLocked = login["LockedHint"] == true ||
                          std::ranges::any_of(DesktopServices::screenSavers(), [&](const BusObject& saver) {
                              return session_.call(saver, "GetActive").value() == true;
                          });
    return SessionFacts{isLocked, login["Active"].boolean().value_or(true)};
}

Subscription LinuxUserSession::watch(std::function<void(SessionEvent)> callback) {
    return std::make_shared<SessionWatch>(idle_, std::move(callback));
}

bool LinuxUserSession::declareUserActivity() {
    return idle_.wake();
}

void LinuxUserSession::keepDisplayAwake(std::string_view reason) {
    // Desktops with an idle timer of their own ignore X's. Both holds end with their connection.
    idle_.suspendScreenSaver();
    session_.call(DesktopServices::screenSavers().front(), "Inhibit", "ss", {"Tolvi", reason});
}

} // namespace tolvi
