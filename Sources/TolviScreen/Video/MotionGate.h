#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvi {

/// Tells when a burst of change begins and ends. Both calls give the new state when it has just switched.
class MotionGate {
public:
    static constexpr std::size_t pictures = 10;
    static constexpr std::uint64_t windowUs = 500'000;
    static constexpr std::uint64_t offUs = 1'000'000;

    /// An unknown fraction counts as a change.
    std::optional<bool> picture(std::uint64_t atUs, std::optional<double> changed);
    std::optional<bool> tick(std::uint64_t atUs);

private:
    bool isOn_ = false;
    std::vector<std::uint64_t> times_; ///< Of the latest changed pictures.
    std::uint64_t lastUs_ = 0;         ///< When there last were enough of them.
};

} // namespace tolvi
