#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace tolvi {

/// Relates the clock of a receiver on another machine to the `HostClock`. The quickest recent round trip decides, as
/// it had the least room for an uneven delay. Results saturate, whatever times a peer sends.
class ClockSync {
public:
    struct Sample {
        std::int64_t offsetUs = 0; ///< The host's clock minus ours.
        std::int64_t rttUs = 0;

        bool operator==(const Sample&) const = default;
    };

    explicit ClockSync(std::size_t window) : window_(window) {}

    /// `hostUs` is the host's reading; the other two are ours.
    void add(std::int64_t sentUs, std::int64_t hostUs, std::int64_t receivedUs);

    const std::deque<Sample>& samples() const { return samples_; }
    std::optional<std::int64_t> offsetUs() const;
    std::optional<std::int64_t> bestRttUs() const;
    /// Negative when the estimate puts the capture in the future.
    std::optional<std::int64_t> latencyUs(std::uint64_t captureUs, std::uint64_t nowUs) const;

private:
    const Sample& best() const;

    std::size_t window_;
    std::deque<Sample> samples_;
};

} // namespace tolvi
