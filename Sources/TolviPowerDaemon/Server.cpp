#include "TolviPowerDaemon/Server.h"

#include "TolviBase/System/UnixSocket.h"
#include "TolviPowerDaemon/Log.h"

#include <algorithm>
#include <array>
#include <csignal>

namespace tolvi::PowerDaemon {
namespace {

constexpr Seconds checkInterval = 5s;

} // namespace

int Server::run() {
    ignoreBrokenPipes();
    guard_.recover();
    const FileDescriptor listener = host_.listen();
    if (!listener) {
        log("cannot listen");
        return 1;
    }
    const ReadWatch callers(queue_, listener.get(), [&] { accept(listener.get()); });
    Timer checks(queue_);
    checks.repeat(checkInterval, [this] {
        closeIdleSessions();
        if (guard_.tick() == Guard::Next::exit) queue_.stop();
    });
    const SignalWatch signals(queue_, {SIGTERM}, [this](int) {
        guard_.revert("stopping");
        queue_.stop();
    });
    queue_.run();
    return 0;
}

void Server::accept(int listener) {
    FileDescriptor socket = UnixSocket::accept(listener);
    if (!socket) return;
    closeIdleSessions();
    if (sessions_.size() >= maxSessions) return;
    const auto user = host_.trustedCaller(socket.get());
    if (!user) return log("refused a caller that is not Tolvi");
    const auto isTheUsers = [&](const auto& entry) { return entry.second.user == *user; };
    if (static_cast<std::size_t>(std::ranges::count_if(sessions_, isTheUsers)) >= maxSessionsPerUser) return;

    const ClientId client = ++lastClient_;
    Session& session = sessions_[client];
    session.user = *user;
    session.lastHeard = now_();
    session.socket = std::move(socket);
    session.watch.emplace(queue_, session.socket.get(), [this, client, &session] {
        if (receive(client, session)) return;
        guard_.clientGone(client);
        sessions_.erase(client);
    });
}

void Server::closeIdleSessions() {
    const Seconds now = now_();
    std::erase_if(sessions_, [&](const auto& entry) {
        return !guard_.holds(entry.first) && now - entry.second.lastHeard > idleLimit;
    });
}

bool Server::receive(ClientId client, Session& session) {
    std::array<std::uint8_t, PowerProtocol::maxLine> buffer{};
    const std::size_t count = readSome(session.socket.get(), buffer);
    session.lastHeard = now_();
    session.lines.feed(asText(std::span(buffer).first(count)));
    while (const auto line = session.lines.next()) {
        const auto call = PowerProtocol::Call::parse(*line);
        if (!call || !UnixSocket::sendNow(session.socket.get(), perform(client, *call).toJson().text() + '\n'))
            return false;
    }
    return count > 0;
}

PowerProtocol::Reply Server::perform(ClientId client, const PowerProtocol::Call& call) {
    using Kind = PowerProtocol::Call::Kind;
    if (call.kind == Kind::hold) return guard_.hold(client, call.floor);
    if (call.kind == Kind::heartbeat) return {guard_.heartbeat(client)};
    // Any client may release: unregistering does, without having held.
    return {guard_.revert("released")};
}

} // namespace tolvi::PowerDaemon
