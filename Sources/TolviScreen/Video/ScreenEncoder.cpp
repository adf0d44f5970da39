#include "TolviScreen/Video/ScreenEncoder.h"

#include "TolviScreen/Protocol/HostClock.h"

#include <fmt/core.h>

namespace tolvi {

ScreenEncoder::ScreenEncoder(VideoCodecs& codecs, const EncoderSettings& settings, Log log)
    : codecs_(codecs), settings_(settings), log_(std::move(log)) {
    create();
}

void ScreenEncoder::create() {
    auto opened = codecs_.openEncoder(settings_.format());
    if (const auto* error = std::get_if<VideoCodecError>(&opened)) throw Failure(error->status);
    session_ = std::move(std::get<std::unique_ptr<VideoEncoder>>(opened));
    if (!isHardware()) log_(fmt::format("screen: no hardware {} encoder, using software", codecName(settings_.codec)));
}

std::optional<ScreenEncoder::Output> ScreenEncoder::encode(const YuvView& picture, std::uint64_t captureUs) {
    if (!session_) return std::nullopt;
    // The session counts frames between keyframes, and a calm screen gives few.
    const auto sinceKeyframeUs = static_cast<double>(saturatingSubtract(captureUs, lastKeyframeUs_));
    const bool isKeyDue = forceKey_ || sinceKeyframeUs >= settings_.maxKeyframeIntervalSeconds * 1e6;
    session_->setRate(settings_.rate());
    return submit(picture, captureUs, isKeyDue ? VideoEncoder::Request::keyframe : VideoEncoder::Request::any);
}

std::optional<ScreenEncoder::Output> ScreenEncoder::encodeCrisp(const YuvView& picture, std::uint64_t captureUs) {
    if (!session_) return std::nullopt;
    EncoderSettings boosted = settings_;
    boosted.bitrate = std::min(settings_.bitrate * crispBoost, EncoderSettings::crispMaxBitrate);
    session_->setRate(boosted.rate());
    return submit(picture, captureUs, VideoEncoder::Request::still);
}

std::optional<ScreenEncoder::Output> ScreenEncoder::submit(const YuvView& picture, std::uint64_t captureUs,
                                                           VideoEncoder::Request request) {
    lastPtsUs_ = std::max(lastPtsUs_ + 1, captureUs);
    const std::uint64_t startUs = HostClock::nowUs();
    const auto frame = session_->encode(picture, lastPtsUs_, request);
    // Later frames would refer to a lost one, so this stands until a packet has come out.
    forceKey_ = true;
    if (!frame) return std::nullopt;

    auto config = frame->isKeyframe ? changedConfig() : std::nullopt;
    const VideoFrameHeader header{.frameId = frameId_++,
                                  .captureUs = captureUs,
                                  .encodeUs = HostClock::elapsedUs(startUs, HostClock::nowUs()),
                                  .configId = config ? config->configId : config_.configId,
                                  .keyframe = frame->isKeyframe,
                                  .discontinuity = frame->isKeyframe && discontinuity_};
    auto packet = VideoFrame::packetBytes(header, frame->units);
    if (!packet) return std::nullopt;

    forceKey_ = false;
    if (config) config_ = *config;
    if (header.keyframe) {
        discontinuity_ = false;
        lastKeyframeUs_ = lastPtsUs_;
    }
    return Output{std::move(config), std::move(*packet), header.frameId, header.keyframe};
}

std::optional<VideoConfig> ScreenEncoder::changedConfig() const {
    VideoConfig config{settings_.codec, settings_.size.width, settings_.size.height, config_.configId,
                       session_->parameterSets()};
    if (config.parameterSets.empty() || config == config_) return std::nullopt;
    ++config.configId;
    return config;
}

void ScreenEncoder::requestKeyframe(bool discontinuity) {
    forceKey_ = true;
    discontinuity_ |= discontinuity;
}

void ScreenEncoder::setBitrate(std::int64_t bitrate) {
    settings_.bitrate = EncoderSettings::clampBitrate(bitrate, EncoderSettings::Carrier::usb);
}

void ScreenEncoder::setFrameRate(std::int64_t fps) {
    if (fps >= 1 && fps <= EncoderSettings::maxFps) settings_.fps = fps;
}

void ScreenEncoder::reconfigure(PixelSize size) {
    invalidate();
    settings_.size = {size.width & ~1, size.height & ~1};
    requestKeyframe(true);
    create();
}

} // namespace tolvi
