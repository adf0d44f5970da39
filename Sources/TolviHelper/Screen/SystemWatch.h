#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Screen/PacketWriter.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/UserSession.h"

namespace tolvi {

/// A stream's dealings with the login session: it keeps the display awake, says when the user has left, and tells the
/// host about secure input. The desktop's services can be slow to answer, so it has a queue of its own.
class SystemWatch {
public:
    /// `onLocked` is for a lock, sleep and a switch of user alike, and runs on a thread of the session's.
    SystemWatch(UserSession& session, Focus& focus, PacketWriter& writer, Task onLocked);
    ~SystemWatch() { queue_.stop(); }

private:
    void reportSecureInput();

    Focus& focus_;
    PacketWriter& writer_;
    Subscription subscription_;
    std::optional<bool> lastSecure_;
    SerialQueue queue_{"io.tolvi.screen.system"};
    Timer poll_{queue_};
};

} // namespace tolvi
