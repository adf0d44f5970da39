#include "TolviHelper/Power/KeepAwake.h"

#include "TolviCore/Output.h"
#include "TolviCore/Power/PowerGuardPolicy.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/InputLines.h"
#include "TolviHelper/ParentWatch.h"

namespace tolvi {

using Kind = PowerProtocol::Call::Kind;

void KeepAwake::run() {
    const auto signals = SignalWatch::termination(queue_, [this] { end(); });
    const ParentWatch parent(queue_, [this] { end(); });
    hold(PowerGuardPolicy::minimumBattery);
    const auto onLine = [this](const std::string& line) {
        const auto call = PowerProtocol::Call::parse(line);
        if (call && call->kind == Kind::hold) hold(call->floor);
        if (call && call->kind == Kind::release) release();
    };
    readInputLines(queue_, PowerProtocol::maxLine, onLine, [this] { end(); });
    queue_.run();
    end();
}

void KeepAwake::hold(std::int64_t floor) {
    const PowerProtocol::Reply reply = client_.call({Kind::hold, floor});
    if (reply.ok) heartbeats_.repeat(PowerGuardPolicy::heartbeatInterval, [this] { beat(); });
    report(reply.ok, reply.reason);
}

void KeepAwake::beat() {
    if (!client_.call({Kind::heartbeat}).ok) report(false, "ended");
}

void KeepAwake::release() {
    // The daemon would let us release another client's hold.
    if (isHolding_ && client_.call({Kind::heartbeat}).ok && !client_.call({Kind::release}).ok)
        return report(false, "pending");
    report(false, "released");
}

void KeepAwake::report(bool isHolding, const std::string& reason) {
    isHolding_ = isHolding;
    if (!isHolding) heartbeats_.cancel();
    Json line = Json::object({{"type", "power"}, {"holding", isHolding}});
    if (!isHolding) line.set("reason", reason);
    Output::print(line);
}

void KeepAwake::end() {
    ignoreBrokenPipes();
    if (isHolding_) release();
    endProcess(Status::done);
}

} // namespace tolvi
