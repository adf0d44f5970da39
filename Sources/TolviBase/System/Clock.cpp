#include "TolviBase/System/Clock.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace tolvi {
namespace {

std::uint64_t microseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

} // namespace

Seconds Clock::uptime() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

Seconds Clock::wall() {
    return std::chrono::system_clock::now().time_since_epoch();
}

std::uint64_t Clock::rawUs() {
    return microseconds(CLOCK_MONOTONIC_RAW);
}

std::uint64_t Clock::continuousUs() {
    return microseconds(CLOCK_BOOTTIME);
}

Seconds Deadline::remaining() const {
    return std::max(end_ - Clock::uptime(), Seconds::zero());
}

void sleepFor(Seconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace tolvi
