#pragma once

#include "TolviPlatform/VideoCodecs.h"

namespace tolvi {

/// Decodes the camera feed one access unit at a time. It follows the parameter sets in the stream, and after new ones
/// or a failure gives no picture until a keyframe. For one thread at a time.
class CameraDecoder {
public:
    enum class Result { waiting, decoded, failed };

    struct Outcome {
        Result result = Result::waiting;
        std::optional<YuvView> picture; ///< When decoded. Valid until the next call.
    };

    explicit CameraDecoder(VideoCodecs& codecs) : codecs_(codecs) {}

    /// `isKeyframe` is believed: the units' types are not consulted.
    Outcome decode(ByteView annexB, bool isKeyframe);
    void invalidate();

private:
    bool makeSession(std::vector<Bytes> sets);

    VideoCodecs& codecs_;
    std::unique_ptr<VideoDecoder> session_;
    std::vector<Bytes> sets_; ///< The SPS and PPS of the session.
    bool synced_ = false;
};

} // namespace tolvi
