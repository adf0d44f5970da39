#pragma once

#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviPlatform/PowerService.h"
#include "TolviPowerDaemon/Guard.h"

namespace tolvi::PowerDaemon {

/// Serves the guard on one queue, where nothing waits for a client: one that speaks garbage or does not take its
/// replies is cut off, and a silent one costs nothing.
class Server {
public:
    Server(PowerServiceHost& host, Guard& guard) : host_(host), guard_(guard) {}

    /// Until the guard is idle or SIGTERM comes. Gives the exit status.
    int run();

private:
    struct Session {
        FileDescriptor socket;
        LineSplitter lines{PowerProtocol::maxLine};
        std::optional<ReadWatch> watch;
    };

    void accept(int listener);
    /// False when the session is over.
    bool receive(ClientId client, Session& session);
    PowerProtocol::Reply perform(ClientId client, const PowerProtocol::Call& call);

    PowerServiceHost& host_;
    Guard& guard_;
    SerialQueue queue_;
    std::map<ClientId, Session> sessions_;
    ClientId lastClient_ = 0;
};

} // namespace tolvi::PowerDaemon
