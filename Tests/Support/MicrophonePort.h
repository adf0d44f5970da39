#pragma once

#include "TolviBase/System/Files.h"

namespace tolvi::test {

/// The right to UDP port 47831, which the microphone plug-in binds wherever it is loaded, unless TOLVI_MIC_PORT names
/// another. Holders take turns, across all checkouts of the machine.
class MicrophonePort {
public:
    /// Waits for its turn, and for the port to be free.
    MicrophonePort();

private:
    std::optional<FileLock> lock_;
};

/// Speaks to the microphone as the host does, with none of the plug-in's code.
class MicrophoneSender {
public:
    struct Reply {
        bool reading = false;
        std::uint32_t underruns = 0;
        std::uint32_t datagrams = 0;
    };

    explicit MicrophoneSender(std::uint16_t port = 47831);

    void send(ByteView datagram) const;
    void sendAudio(std::span<const std::int16_t> samples) const;
    /// Nothing when no reply comes soon.
    std::optional<Reply> probe() const;

private:
    FileDescriptor socket_;
};

/// A socket that holds a loopback UDP port; none when the port is taken.
FileDescriptor occupyUdpPort(std::uint16_t port);
/// One that was free a moment ago, for a microphone of a test's own, which TOLVI_MIC_PORT gives it.
std::uint16_t freeUdpPort();

} // namespace tolvi::test
