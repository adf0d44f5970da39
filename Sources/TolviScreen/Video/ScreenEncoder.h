#pragma once

#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"
#include "TolviScreen/Video/EncoderSettings.h"

#include <functional>

namespace tolvi {

/// Turns pictures into frame packets, and keeps the stream's video state: the numbers of frames and configurations,
/// the keyframes that are owed, and the boost of crisp frames. It belongs to one queue.
class ScreenEncoder {
public:
    static constexpr std::int64_t crispBoost = 3;

    struct Output {
        std::optional<VideoConfig> config; ///< When this frame is the first of a new one.
        Bytes packet;                      ///< Ready to write.
        std::uint32_t frameId = 0;
        bool keyframe = false;

        std::optional<VideoFrame> frame() const { return VideoFrame::fromPacketBytes(packet); }
    };

    struct Failure : std::runtime_error {
        explicit Failure(int status) : std::runtime_error("create(" + std::to_string(status) + ")") {}
    };

    using Log = std::function<void(std::string_view line)>;

    /// Throws `Failure`.
    ScreenEncoder(VideoCodecs& codecs, const EncoderSettings& settings, Log log);

    const EncoderSettings& settings() const { return settings_; }
    bool isHardware() const { return session_ && session_->isHardware(); }
    bool owesKeyframe() const { return forceKey_; }

    /// Nothing when the picture was lost, or there is no session. The next frame is then a keyframe.
    std::optional<Output> encode(const YuvView& picture, std::uint64_t captureUs);
    /// A keyframe at a boosted bit rate, for a screen that has come to rest.
    std::optional<Output> encodeCrisp(const YuvView& picture, std::uint64_t captureUs);

    void requestKeyframe(bool discontinuity);
    /// Clamped to what the fastest carrier takes, whichever this is: the host knows its link best.
    void setBitrate(std::int64_t bitrate);
    /// A value out of range is ignored.
    void setFrameRate(std::int64_t fps);
    /// Throws `Failure`, and is then left without a session.
    void reconfigure(PixelSize size);
    void invalidate() { session_.reset(); }

private:
    void create();
    std::optional<Output> submit(const YuvView& picture, std::uint64_t captureUs, VideoEncoder::Request request);
    std::optional<VideoConfig> changedConfig() const;

    VideoCodecs& codecs_;
    EncoderSettings settings_;
    Log log_;
    std::unique_ptr<VideoEncoder> session_;
    VideoConfig config_; ///< The last one that was handed out.
    std::uint32_t frameId_ = 0;
    bool forceKey_ = true;
    bool discontinuity_ = false;
    std::uint64_t lastPtsUs_ = 0;
    std::uint64_t lastKeyframeUs_ = 0;
};

} // namespace tolvi
