#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Numbers.h"

#include <algorithm>

/// The clock of every time in the stream, in microseconds. It counts on while the machine sleeps, as the phone's does.
namespace tolvi::HostClock {

inline std::uint64_t nowUs() {
    return Clock::continuousUs();
}

inline std::uint64_t fromUptime(Seconds uptime) {
    const std::uint64_t now = nowUs();
    return now + static_cast<std::uint64_t>(roundedCast<std::int64_t>((uptime - Clock::uptime()).count() * 1e6));
}

/// As the wire carries a duration: 0 for a time that is still to come, and at most 32 bits.
inline std::uint32_t elapsedUs(std::uint64_t fromUs, std::uint64_t toUs) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(saturatingSubtract(toUs, fromUs), UINT32_MAX));
}

} // namespace tolvi::HostClock
