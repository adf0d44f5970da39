#include "TolviScreen/Receive/ScreenStats.h"

#include "TolviBase/Values/Numbers.h"

#include <algorithm>

#include <fmt/core.h>

namespace tolvi {
namespace {

/// Pictures this soon after the first are left out of the steady latency.
constexpr std::uint64_t warmUpUs = 1'000'000;

double milliseconds(std::uint64_t us) {
    return static_cast<double>(us) / 1000;
}

/// By way of the decimal text, which rounds the exact value where scaling by 100 would round twice.
double twoDecimals(double value) {
    const std::string text = fmt::format("{:.2f}", value);
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Json timeSummary(const std::vector<double>& samples) {
    return Json::object({{"p50", twoDecimals(ScreenStats::percentile(samples, 50))},
                         {"p95", twoDecimals(ScreenStats::percentile(samples, 95))}});
}

Json latencySummary(const std::vector<double>& samples) {
    return timeSummary(samples)
        .set("p99", twoDecimals(ScreenStats::percentile(samples, 99)))
        .set("max", twoDecimals(ScreenStats::percentile(samples, 100)));
}

} // namespace

double ScreenStats::percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    const std::size_t last = samples.size() - 1;
    std::ranges::sort(samples);
    return samples[std::min(roundedCast<std::size_t>(static_cast<double>(last) * (p / 100)), last)];
}

void ScreenStats::configured(const VideoConfig& config) {
    codec_ = codecName(config.codec);
    width_ = config.width;
    height_ = config.height;
}

void ScreenStats::received(const VideoFrame& frame) {
    bytes_ += std::ssize(frame.data);
    encodeTimes_.push_back(milliseconds(frame.encodeUs));
}

void ScreenStats::decoded(const ScreenDecoder::Output& output, std::uint64_t nowUs) {
    const double latency = milliseconds(saturatingSubtract(nowUs, output.captureUs));
    if (output.keyframe) ++keyframes_;
    latencies_.push_back(latency);
    decodeTimes_.push_back(milliseconds(output.decodeUs));
    if (!firstOutputUs_) firstOutputUs_ = nowUs;
    if (nowUs - *firstOutputUs_ > warmUpUs) steadyLatencies_.push_back(latency);
    lastOutputUs_ = nowUs;
}

Json ScreenStats::toJson() const {
    const std::int64_t frames = std::ssize(latencies_);
    const double seconds = static_cast<double>(lastOutputUs_ - firstOutputUs_.value_or(0)) / 1e6;
    return Json::object({{"frames", frames},
                         {"keyframes", keyframes_},
                         {"decodeErrors", decodeErrors_},
                         {"refused", refused_},
                         {"bytes", bytes_},
                         {"width", width_},
                         {"height", height_},
                         {"codec", codec_},
                         {"fps", seconds > 0 ? twoDecimals(static_cast<double>(frames - 1) / seconds) : 0},
                         {"latencyMs", latencySummary(latencies_)},
                         {"steadyLatencyMs", latencySummary(steadyLatencies_)},
                         {"encodeMs", timeSummary(encodeTimes_)},
                         {"decodeMs", timeSummary(decodeTimes_)}});
}

} // namespace tolvi
