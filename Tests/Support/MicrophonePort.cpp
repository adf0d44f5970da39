#include "Support/MicrophonePort.h"

#include "Support/Waiting.h"

#include <array>

#include <netinet/in.h>
#include <sys/socket.h>

namespace tolvi::test {
namespace {

/// `attach` is `bind` or `connect`.
FileDescriptor openUdp(std::uint16_t port, int (*attach)(int, const sockaddr*, socklen_t)) {
    FileDescriptor result(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (attach(result.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    return result;
}

} // namespace

// Not in TMPDIR, which differs between runs: the port is the machine's.
MicrophonePort::MicrophonePort() : lock_(FileLock::take("/tmp/tolvi-tests-udp-47831.lock", 4 * patience)) {
    if (!lock_ || !eventually([] { return static_cast<bool>(occupyUdpPort(47831)); })) {
        throw std::runtime_error("UDP port 47831 is taken: is Tolvi Microphone installed on this machine?");
    }
}

MicrophoneSender::MicrophoneSender(std::uint16_t port) : socket_(openUdp(port, connect)) {}

void MicrophoneSender::send(ByteView datagram) const {
    ::send(socket_.get(), datagram.data(), datagram.size(), 0);
}

void MicrophoneSender::sendAudio(std::span<const std::int16_t> samples) const {
    ByteWriter writer;
    writer.append("TLMC\1").put<std::uint8_t>(0).put<std::uint16_t>(0);
    writer.put<std::uint16_t>(static_cast<std::uint16_t>(samples.size())).put<std::uint16_t>(0);
    for (const std::int16_t sample : samples) writer.put<std::uint16_t>(__builtin_bswap16(sample));
    send(writer.take());
}

std::optional<MicrophoneSender::Reply> MicrophoneSender::probe() const {
    std::array<std::uint8_t, 32> reply{};
    const auto receive = [&] { return recv(socket_.get(), reply.data(), reply.size(), MSG_DONTWAIT); };
    // Late replies to earlier probes.
    while (receive() > 0) {
    }
    send(Bytes{'T', 'L', 'M', 'P', 1, 0, 0, 0});
    if (!waitReadable(socket_.get(), Deadline(1s)) || receive() != 16) return std::nullopt;
    if (!asText(reply).starts_with("TLMR\1")) return std::nullopt;
    ByteReader counters(ByteView(reply).subspan(8));
    return Reply{reply[5] == 1, counters.get<std::uint32_t>(), counters.get<std::uint32_t>()};
}

FileDescriptor occupyUdpPort(std::uint16_t port) {
    return openUdp(port, bind);
}

std::uint16_t freeUdpPort() {
    const FileDescriptor socket = occupyUdpPort(0);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (!socket || getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no UDP port is free");
    }
    return ntohs(address.sin_port);
}

} // namespace tolvi::test
