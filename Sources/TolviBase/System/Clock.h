#pragma once

#include <chrono>
#include <cstdint>

namespace tolvi {

using Seconds = std::chrono::duration<double>;
using namespace std::chrono_literals;

/// Rules take the time as an argument; only the code around them reads a clock.
namespace Clock {

/// Never steps, and stands still while the machine sleeps. Timers run on it.
Seconds uptime();
/// Since 1970, by a clock that can be set.
Seconds wall();
/// Like `uptime`, and never slewed: a recording's clock.
std::uint64_t rawUs();
/// Keeps counting while the machine sleeps: the clock of the screen and sound streams.
std::uint64_t continuousUs();

} // namespace Clock

/// The end of a bounded wait.
class Deadline {
public:
    explicit Deadline(Seconds fromNow) : end_(Clock::uptime() + fromNow) {}
    static Deadline never() { return Deadline(Seconds::max()); }

    bool hasPassed() const { return Clock::uptime() >= end_; }
    /// Never negative.
    Seconds remaining() const;

private:
    Seconds end_;
};

void sleepFor(Seconds duration);

/// Asks `condition` every `interval` until it holds, and once more when `timeout` is over.
template <class Condition>
[[nodiscard]] bool pollUntil(Seconds timeout, Seconds interval, Condition condition) {
    for (const Deadline deadline(timeout); !deadline.hasPassed(); sleepFor(interval)) {
        if (condition()) return true;
    }
    return static_cast<bool>(condition());
}

} // namespace tolvi
