#include "TolviScreen/Video/MotionGate.h"

#include <utility>

namespace tolvi {

std::optional<bool> MotionGate::picture(std::uint64_t atUs, std::optional<double> changed) {
    if (changed.value_or(1) <= 0) return tick(atUs);
    times_.push_back(atUs);
    std::erase_if(times_, [&](std::uint64_t time) { return time + windowUs < atUs; });
    if (times_.size() > pictures) times_.erase(times_.begin());
    if (times_.size() < pictures) return tick(atUs);
    lastUs_ = atUs;
    return std::exchange(isOn_, true) ? std::nullopt : std::optional(true);
}

std::optional<bool> MotionGate::tick(std::uint64_t atUs) {
    if (!isOn_ || atUs < lastUs_ + offUs) return std::nullopt;
    isOn_ = false;
    times_.clear();
    return false;
}

} // namespace tolvi
