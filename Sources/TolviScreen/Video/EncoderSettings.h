#pragma once

#include "TolviPlatform/VideoCodecs.h"
#include "TolviScreen/Stream/StreamGeometry.h"

namespace tolvi {

struct EncoderSettings {
    /// The link to the phone.
    enum class Carrier { usb, wifi, local };

    static constexpr std::int64_t maxFps = 120;
    static constexpr std::int64_t minBitrate = 100'000;
    static constexpr std::int64_t crispMaxBitrate = 80'000'000;
    static constexpr double dataRateWindowSeconds = 0.1;

    static std::int64_t startBitrate(Carrier carrier);
    static std::int64_t maxBitrate(Carrier carrier);
    static std::int64_t clampBitrate(std::int64_t bitrate, Carrier carrier);
    /// Clamps the two rates.
    static EncoderSettings make(VideoCodec codec, PixelSize size, std::int64_t fps, Carrier carrier,
                                std::optional<std::int64_t> bitrate);

    VideoCodec codec = VideoCodec::h264;
    PixelSize size;
    std::int64_t fps = 0;
    std::int64_t bitrate = 0;
    double maxKeyframeIntervalSeconds = 0;

    /// For one window: one and a half times its share of the bit rate.
    std::int64_t dataRateLimitBytes() const;
    std::int64_t maxKeyframeIntervalFrames() const;

    VideoEncoder::Rate rate() const;
    VideoEncoder::Format format() const;
};

} // namespace tolvi
