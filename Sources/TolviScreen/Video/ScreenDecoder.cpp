#include "TolviScreen/Video/ScreenDecoder.h"

#include "TolviScreen/Protocol/HostClock.h"

#include <fmt/core.h>

namespace tolvi {
namespace {

bool isBadConfig(const VideoCodecError& error) {
    return error.cause == VideoCodecError::Cause::badParameterSets;
}

} // namespace

ScreenDecoder::Failure::Failure(VideoCodecError cause)
    : std::runtime_error(fmt::format("{}({})", isBadConfig(cause) ? "badConfig" : "session", cause.status)),
      error(cause) {}

ScreenDecoder::ScreenDecoder(VideoCodecs& codecs, std::function<void(const Output&)> onOutput,
                             std::function<void(int)> onError)
    : codecs_(codecs), onOutput_(std::move(onOutput)), onError_(std::move(onError)) {}

void ScreenDecoder::configure(const VideoConfig& config) {
    const bool isSameFormat =
        session_ && config.codec == config_->codec && config.parameterSets == config_->parameterSets;
    if (!isSameFormat) {
        auto opened = codecs_.openDecoder(config.codec, config.parameterSets);
        const auto* error = std::get_if<VideoCodecError>(&opened);
        if (!error || !isBadConfig(*error)) invalidate();
        if (error) throw Failure(*error);
        session_ = std::move(std::get<std::unique_ptr<VideoDecoder>>(opened));
    }
    config_ = config;
}

bool ScreenDecoder::decode(const VideoFrame& frame) {
    const bool canFollow = frame.keyframe || !needsKeyframe_;
    needsKeyframe_ = true;
    if (!session_ || frame.configId != config_->configId || !canFollow || frame.data.empty()) return false;

    const std::uint64_t startUs = HostClock::nowUs();
    const VideoDecoder::Result result = session_->decode(NALUnits::split(frame.data).value_or(NalUnitViews{}));
    const auto* picture = std::get_if<YuvView>(&result);
    if (!picture) {
        onError_(std::get<int>(result));
        return false;
    }
    needsKeyframe_ = false;
    const std::uint32_t decodeUs = HostClock::elapsedUs(startUs, HostClock::nowUs());
    onOutput_({*picture, frame.frameId, frame.captureUs, decodeUs, frame.keyframe});
    return true;
}

void ScreenDecoder::invalidate() {
    session_.reset();
    needsKeyframe_ = true;
}

} // namespace tolvi
