#pragma once

#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"

#include <functional>

namespace tolvi {

/// Turns frames back into pictures. Once a frame is refused or fails, it takes nothing until the next keyframe. It
/// belongs to one thread, and calls back from within `decode`, so no picture is ever outstanding.
class ScreenDecoder {
public:
    struct Output {
        YuvView picture; ///< Valid until the decoder is next called.
        std::uint32_t frameId = 0;
        std::uint64_t captureUs = 0;
        std::uint32_t decodeUs = 0;
        bool keyframe = false;
    };

    struct Failure : std::runtime_error {
        explicit Failure(VideoCodecError cause);

        VideoCodecError error;
    };

    ScreenDecoder(VideoCodecs& codecs, std::function<void(const Output&)> onOutput,
                  std::function<void(int status)> onError);

    /// Throws `Failure`. Bad parameter sets leave the decoder as it was; any other cause leaves it without a session.
    void configure(const VideoConfig& config);
    /// False when the frame gave no picture.
    bool decode(const VideoFrame& frame);
    void invalidate();

    bool needsKeyframe() const { return needsKeyframe_; }
    const std::optional<VideoConfig>& currentConfig() const { return config_; }

private:
    VideoCodecs& codecs_;
    std::function<void(const Output&)> onOutput_;
    std::function<void(int)> onError_;
    std::unique_ptr<VideoDecoder> session_;
    std::optional<VideoConfig> config_; ///< Present whenever there is a session.
    bool needsKeyframe_ = true;
};

} // namespace tolvi
