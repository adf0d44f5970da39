#include "TolviHelper/Power/PowerClient.h"

#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/UnixSocket.h"

namespace tolvi {
namespace {

/// Long enough for the daemon to be started.
constexpr Seconds replyTimeout = 10s;

} // namespace

PowerProtocol::Reply PowerClient::call(const PowerProtocol::Call& request) {
    // The daemon never speaks unasked, so input now is the end of a daemon that has left.
    if (!socket_ || waitReadable(socket_.get(), Deadline(0s))) socket_ = service_.connect();
    if (auto reply = exchange(request)) return std::move(*reply);
    socket_.close();
    return {false, "unavailable"};
}

std::optional<PowerProtocol::Reply> PowerClient::exchange(const PowerProtocol::Call& request) {
    if (!UnixSocket::sendNow(socket_.get(), request.toJson().text() + '\n')) return std::nullopt;
    const auto line = LineReader(socket_.get(), PowerProtocol::maxLine).next(Deadline(replyTimeout));
    return PowerProtocol::Reply::parse(line.value_or(""));
}

} // namespace tolvi
