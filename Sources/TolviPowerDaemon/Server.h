#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviPlatform/PowerService.h"
#include "TolviPowerDaemon/Guard.h"

namespace tolvi::PowerDaemon {

/// Serves the guard on one queue, where nothing waits for a client: one that speaks garbage or does not take its
/// replies is cut off. Each user has a share of the connections, so that no user can shut out the others, and one
/// that has held nothing and said nothing for a while is closed to make room.
class Server {
public:
    static constexpr std::size_t maxSessions = 64;
    static constexpr std::size_t maxSessionsPerUser = 8;
    static constexpr Seconds idleLimit = 30s;

    /// `now` must never step back.
    Server(PowerServiceHost& host, Guard& guard, std::function<Seconds()> now = Clock::uptime)
        : host_(host), guard_(guard), now_(std::move(now)) {}

    /// Until the guard is idle or SIGTERM comes. Gives the exit status.
    int run();

private:
    struct Session {
        std::uint32_t user = 0;
        Seconds lastHeard{};
        FileDescriptor socket;
        LineSplitter lines{PowerProtocol::maxLine};
        std::optional<ReadWatch> watch;
    };

    void accept(int listener);
    void closeIdleSessions();
    /// False when the session is over.
    bool receive(ClientId client, Session& session);
    PowerProtocol::Reply perform(ClientId client, const PowerProtocol::Call& call);

    PowerServiceHost& host_;
    Guard& guard_;
    std::function<Seconds()> now_;
    SerialQueue queue_;
    std::map<ClientId, Session> sessions_;
    ClientId lastClient_ = 0;
};

} // namespace tolvi::PowerDaemon
