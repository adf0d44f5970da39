#pragma once

#include "TolviPlatform/VideoCodecs.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

namespace tolvi {

/// All that a frame packet says but the picture.
struct VideoFrameHeader {
    std::uint32_t frameId = 0;
    std::uint64_t captureUs = 0; ///< On the `HostClock`.
    std::uint32_t encodeUs = 0;
    std::uint16_t configId = 0;
    bool keyframe = false;
    bool discontinuity = false; ///< The frame does not continue those before it.

    std::uint8_t flags() const;

    bool operator==(const VideoFrameHeader&) const = default;
};

struct VideoFrame : VideoFrameHeader {
    static constexpr std::size_t maxDataBytes = ScreenProtocol::maxPayload - ScreenProtocol::frameHeaderBytes;

    Bytes data; ///< NAL units, each after its length in four bytes.

    /// Throws `ScreenProtocolError`.
    static VideoFrame parse(const ScreenPacket& packet);
    /// From one whole encoded packet, whose length field is not consulted.
    static std::optional<VideoFrame> fromPacketBytes(ByteView bytes);
    /// The whole encoded packet, with the units copied once. Nothing for no data, or more than `maxDataBytes`.
    static std::optional<Bytes> packetBytes(const VideoFrameHeader& header, const NalUnitViews& units);

    ScreenPacket packet() const;

    bool operator==(const VideoFrame&) const = default;
};

/// Sequences of NAL units in the layout of `VideoFrame::data`.
namespace NALUnits {

/// Views into `data`. Nothing for an empty unit or a cut one.
std::optional<NalUnitViews> split(ByteView data);
Bytes join(const NalUnitViews& units);
std::uint8_t type(ByteView unit, VideoCodec codec);
bool isKeyframe(ByteView data, VideoCodec codec);

} // namespace NALUnits
} // namespace tolvi
