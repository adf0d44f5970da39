#include "TolviHelper/Screen/SystemWatch.h"

namespace tolvi {

SystemWatch::SystemWatch(UserSession& session, Focus& focus, PacketWriter& writer, Task onLocked)
    : focus_(focus), writer_(writer) {
    queue_.async([this, &session, onLocked = std::move(onLocked)] {
        session.keepDisplayAwake("Tolvi Screen");
        subscription_ = session.watch([onLocked](SessionEvent) { onLocked(); });
        poll_.repeat(0s, 250ms, [this] { reportSecureInput(); });
    });
}

void SystemWatch::reportSecureInput() {
    const bool isSecure = focus_.isSecureInput();
    if (std::exchange(lastSecure_, isSecure) == isSecure) return;
    writer_.control(Json::object({{"t", "helper.secure"}, {"on", isSecure}}));
}

} // namespace tolvi
