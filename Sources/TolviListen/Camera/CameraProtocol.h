#pragma once

#include "TolviBase/Values/Json.h"

namespace tolvi {

/// The phone's camera on its way to the host, as H.264 in the packets of the sound stream.
namespace CameraProtocol {
inline constexpr std::string_view name = "tolvi-camera-v1";
inline constexpr int version = 1;

// Packet types
inline constexpr std::uint8_t hello = 1;
inline constexpr std::uint8_t welcome = 2;
inline constexpr std::uint8_t config = 3;
inline constexpr std::uint8_t frame = 4;
inline constexpr std::uint8_t control = 6;
inline constexpr std::uint8_t ack = 7;
inline constexpr std::uint8_t bye = 8;

inline constexpr std::uint8_t keyframeFlag = 1;
inline constexpr std::uint8_t discontinuityFlag = 2;
inline constexpr std::uint8_t codecH264 = 1;
inline constexpr std::uint8_t configMirror = 1;
inline constexpr std::uint8_t configFront = 2;

inline constexpr std::size_t configFixedBytes = 11;
inline constexpr std::size_t frameHeaderBytes = 20;
inline constexpr std::size_t ackBytes = 16;
inline constexpr std::size_t maxPacket = 1 << 20;
inline constexpr std::size_t maxHostPayload = 65536;

/// How many frames may travel unacknowledged: half a second's worth.
constexpr int window(int fps) {
    return fps < 8 ? 4 : fps / 2;
}
} // namespace CameraProtocol

struct CameraMode {
    int width = 0;
    int height = 0;
    int fps = 0;
    int bitrate = 0; ///< In bits a second.

    static constexpr CameraMode local() { return {1280, 720, 30, 4'000'000}; }
    static constexpr CameraMode remote() { return {848, 480, 15, 1'000'000}; }

    static CameraMode forVia(std::optional<std::string_view> via) { return via == "remote" ? remote() : local(); }
    /// The link's preset, with each value that the welcome gives within its range.
    static CameraMode fromWelcome(const Json& welcome, std::optional<std::string_view> via);

    bool operator==(const CameraMode&) const = default;
};

} // namespace tolvi
