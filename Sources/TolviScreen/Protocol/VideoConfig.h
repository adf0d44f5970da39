#pragma once

#include "TolviPlatform/VideoCodecs.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

std::string_view codecName(VideoCodec codec);
/// Also takes "avc" and "h265", in any case.
std::optional<VideoCodec> codecNamed(std::string_view name);

/// What a decoder needs before the frames that name `configId`.
struct VideoConfig {
    VideoCodec codec = VideoCodec::h264;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t configId = 0;
    std::vector<Bytes> parameterSets; ///< Bare NAL units.

    /// Throws `ScreenProtocolError`.
    static VideoConfig parse(ByteView payload);

    /// What does not fit its field is clamped.
    Bytes payload() const;
    ScreenPacket packet() const { return ScreenPacket::of(ScreenPacketType::config, payload()); }

    bool operator==(const VideoConfig&) const = default;
};

} // namespace tolvi
