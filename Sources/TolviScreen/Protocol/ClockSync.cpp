#include "TolviScreen/Protocol/ClockSync.h"

#include "TolviBase/Values/Numbers.h"

#include <algorithm>

namespace tolvi {

void ClockSync::add(std::int64_t sentUs, std::int64_t hostUs, std::int64_t receivedUs) {
    const std::int64_t rtt = saturatingSubtract(receivedUs, sentUs);
    if (rtt < 0) return;
    samples_.push_back({saturatingSubtract(hostUs, sentUs + rtt / 2), rtt});
    if (samples_.size() > window_) samples_.pop_front();
}

std::optional<std::int64_t> ClockSync::offsetUs() const {
    return samples_.empty() ? std::nullopt : std::optional(best().offsetUs);
}

std::optional<std::int64_t> ClockSync::bestRttUs() const {
    return samples_.empty() ? std::nullopt : std::optional(best().rttUs);
}

std::optional<std::int64_t> ClockSync::latencyUs(std::uint64_t captureUs, std::uint64_t nowUs) const {
    if (samples_.empty()) return std::nullopt;
    const std::int64_t hostNow = saturatingAdd(static_cast<std::int64_t>(nowUs), best().offsetUs);
    return saturatingSubtract(hostNow, static_cast<std::int64_t>(captureUs));
}

const ClockSync::Sample& ClockSync::best() const {
    return *std::ranges::min_element(samples_, {}, &Sample::rttUs);
}

} // namespace tolvi
