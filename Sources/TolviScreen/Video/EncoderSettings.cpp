#include "TolviScreen/Video/EncoderSettings.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi {

std::int64_t EncoderSettings::startBitrate(Carrier carrier) {
    return carrier == Carrier::wifi ? 10'000'000 : 20'000'000;
}

std::int64_t EncoderSettings::maxBitrate(Carrier carrier) {
    return carrier == Carrier::wifi ? 20'000'000 : 40'000'000;
}

std::int64_t EncoderSettings::clampBitrate(std::int64_t bitrate, Carrier carrier) {
    return std::clamp(bitrate, minBitrate, maxBitrate(carrier));
}

EncoderSettings EncoderSettings::make(VideoCodec codec, PixelSize size, std::int64_t fps, Carrier carrier,
                                      std::optional<std::int64_t> bitrate) {
    return {.codec = codec,
            .size = size,
            .fps = std::clamp<std::int64_t>(fps, 1, maxFps),
            .bitrate = clampBitrate(bitrate.value_or(startBitrate(carrier)), carrier),
            .maxKeyframeIntervalSeconds = carrier == Carrier::wifi ? 2.0 : 10.0};
}

std::int64_t EncoderSettings::dataRateLimitBytes() const {
    return clampedCast<std::int64_t>(static_cast<double>(bitrate) * 0.125 * dataRateWindowSeconds * 1.5);
}

std::int64_t EncoderSettings::maxKeyframeIntervalFrames() const {
    return clampedCast<std::int64_t>(static_cast<double>(fps) * maxKeyframeIntervalSeconds);
}

VideoEncoder::Rate EncoderSettings::rate() const {
    return {bitrate, dataRateLimitBytes(), dataRateWindowSeconds, static_cast<int>(fps)};
}

VideoEncoder::Format EncoderSettings::format() const {
    return {codec, static_cast<int>(size.width), static_cast<int>(size.height),
            static_cast<int>(maxKeyframeIntervalFrames()), rate()};
}

} // namespace tolvi
