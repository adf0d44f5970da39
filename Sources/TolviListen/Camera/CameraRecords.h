#pragma once

#include "TolviListen/Camera/CameraProtocol.h"
#include "TolviListen/Protocol/ListenPacket.h"

namespace tolvi {

/// Says how to decode and show the frames that carry its id.
struct CameraConfig {
    int width = 0;
    int height = 0;
    std::uint16_t configId = 0;
    int fps = 0;
    int rotation = 0; ///< In degrees.
    bool mirror = false;
    bool front = false;
    Bytes sps;
    Bytes pps;

    static std::optional<CameraConfig> parse(ByteView payload);
    /// The size and rate are clamped. Throws `malformed` for a rotation or a parameter set that its field cannot hold.
    Bytes payload() const;
    ListenPacket packet() const { return {CameraProtocol::config, 0, payload()}; }

    bool operator==(const CameraConfig&) const = default;
};

namespace CameraFrame {

ListenPacket packet(std::uint32_t frameId, std::uint64_t captureUs, std::uint32_t encodeUs, std::uint16_t configId,
                    ByteView avcc, bool keyframe, bool discontinuity);

// Nothing for any packet but a frame with its whole header.
std::optional<std::uint32_t> frameId(const ListenPacket& packet);
std::optional<std::uint16_t> configId(const ListenPacket& packet);

} // namespace CameraFrame

struct CameraAck {
    std::uint32_t frameId = 0;
    std::uint32_t decodeUs = 0;
    std::optional<std::uint32_t> latencyUs; ///< The largest value reads back as none.

    static std::optional<CameraAck> parse(ByteView payload);
    Bytes payload() const;
    ListenPacket packet() const { return {CameraProtocol::ack, 0, payload()}; }

    bool operator==(const CameraAck&) const = default;
};

} // namespace tolvi
