#include "TolviScreen/Video/FramePacer.h"

#include "TolviScreen/Video/EncoderSettings.h"

namespace tolvi {

double FramePacer::changedFraction(std::span<const Rect> dirty, PixelSize size) {
    const Rect whole{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
    if (whole.isEmpty()) return 1;
    double area = 0;
    for (const Rect& rect : dirty) area += rect.intersection(whole).area();
    return std::min(area / whole.area(), 1.0);
}

FramePacer::FramePacer(std::int64_t ceiling, std::uint64_t startUs)
    : ceiling_(std::clamp<std::int64_t>(ceiling, 1, EncoderSettings::maxFps)), rate_(ceiling_), lastInputUs_(startUs),
      lastLargeUs_(startUs) {}

std::int64_t FramePacer::setRate(std::int64_t fps) {
    return rate_ = std::clamp<std::int64_t>(fps, 1, ceiling_);
}

void FramePacer::input(std::uint64_t atUs) {
    lastInputUs_ = std::max(lastInputUs_, atUs);
}

bool FramePacer::eased(std::uint64_t atUs) const {
    return atUs >= lastInputUs_ + inputHoldUs && atUs >= lastLargeUs_ + calmUs;
}

std::int64_t FramePacer::target(std::uint64_t atUs) const {
    return eased(atUs) ? std::min(rate_, easedFps) : rate_;
}

bool FramePacer::picture(std::uint64_t atUs, std::optional<double> changed) {
    crispAtUs_ = atUs + settleUs;
    if (changed.value_or(1) >= smallChange) lastLargeUs_ = std::max(lastLargeUs_, atUs);
    // A quarter of slack, or pictures that come on the beat would be skipped for jitter.
    const std::uint64_t intervalUs = 1'000'000 / target(atUs);
    if (lastEncodedUs_ && atUs < *lastEncodedUs_ + intervalUs - intervalUs / 4) return false;
    lastEncodedUs_ = atUs;
    return true;
}

bool FramePacer::crispDue(std::uint64_t atUs) {
    if (!crispAtUs_ || atUs < *crispAtUs_) return false;
    crispAtUs_.reset();
    return true;
}

} // namespace tolvi
