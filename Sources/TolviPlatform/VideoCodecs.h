#pragma once

#include "TolviBase/Values/YuvImage.h"

#include <memory>
#include <optional>
#include <variant>

namespace tolvi {

/// The values are those of the wire.
enum class VideoCodec : std::uint8_t { h264 = 1, hevc = 2 };

/// NAL units, each without start code or length.
using NalUnitViews = std::vector<ByteView>;

/// A real-time encoder of video-range BT.601 pictures: each picture comes out of the call that takes it, and none
/// refers to a later one. H.264 is High profile with CABAC, HEVC is Main. For one thread at a time.
class VideoEncoder {
public:
    struct Rate {
        std::int64_t bitrate = 0;    ///< The most on average, in bits a second. A plain picture takes less.
        std::int64_t limitBytes = 0; ///< The most within any window.
        double windowSeconds = 0;
        int fps = 0;

        bool operator==(const Rate&) const = default;
    };

    struct Format {
        VideoCodec codec = VideoCodec::h264;
        int width = 0;
        int height = 0;
        int maxKeyframeInterval = 0; ///< In frames.
        Rate rate;
    };

    enum class Request {
        any,
        keyframe,
        still, ///< A keyframe that follows a pause, as sharp as a whole window of the rate allows.
    };

    struct Frame {
        bool isKeyframe = false;
        NalUnitViews units; ///< No parameter sets. Valid until the next call of the encoder.
    };

    virtual ~VideoEncoder() = default;

    /// Times must increase. Nothing when the picture was lost.
    virtual std::optional<Frame> encode(const YuvView& picture, std::uint64_t timeUs, Request request) = 0;
    /// Those of the latest keyframe, in the order in which a decoder needs them.
    virtual std::vector<Bytes> parameterSets() const = 0;
    /// Holds from the next picture, which may become a keyframe for it.
    virtual void setRate(const Rate& rate) = 0;
    virtual bool isHardware() const = 0;
};

/// A decoder that holds no picture back and conceals no damage. For one thread at a time.
class VideoDecoder {
public:
    /// The picture, valid until the next call, or else the codec's status, which is 0 when the units held no picture.
    using Result = std::variant<YuvView, int>;

    virtual ~VideoDecoder() = default;
    virtual Result decode(const NalUnitViews& accessUnit) = 0;
};

struct VideoCodecError {
    enum class Cause { badParameterSets, noSession };

    Cause cause = Cause::noSession;
    int status = 0; ///< The codec's own, for diagnostics.
};

/// The machine's video codecs. Any thread may call it.
class VideoCodecs {
public:
    template <class Codec>
    using Opened = std::variant<std::unique_ptr<Codec>, VideoCodecError>;

    virtual ~VideoCodecs() = default;

    virtual bool hasHardwareEncoder(VideoCodec codec) = 0;
    /// In hardware where there is some. Width and height are even.
    virtual Opened<VideoEncoder> openEncoder(const VideoEncoder::Format& format) = 0;
    virtual Opened<VideoDecoder> openDecoder(VideoCodec codec, const std::vector<Bytes>& parameterSets) = 0;
};

} // namespace tolvi
