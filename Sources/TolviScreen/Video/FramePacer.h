#pragma once

#include "TolviScreen/Stream/StreamGeometry.h"

#include <optional>
#include <span>

namespace tolvi {

/// Limits the rate of encoded frames: the host's rate during input or large changes, and at most `easedFps` on a calm
/// screen. It also says when the screen has been still for long enough to deserve one crisp frame.
class FramePacer {
public:
    static constexpr std::int64_t easedFps = 30;
    static constexpr double smallChange = 0.03;
    static constexpr std::uint64_t inputHoldUs = 1'500'000;
    static constexpr std::uint64_t calmUs = 1'000'000;
    static constexpr std::uint64_t settleUs = 400'000;

    /// From 0 to 1. Where rectangles overlap, the area counts twice.
    static double changedFraction(std::span<const Rect> dirty, PixelSize size);

    FramePacer(std::int64_t ceiling, std::uint64_t startUs);

    std::int64_t rate() const { return rate_; }
    /// Gives the rate as limited by the ceiling.
    std::int64_t setRate(std::int64_t fps);
    void input(std::uint64_t atUs);

    bool eased(std::uint64_t atUs) const;
    std::int64_t target(std::uint64_t atUs) const;

    /// Whether to encode this picture. An unknown fraction counts as a large one.
    [[nodiscard]] bool picture(std::uint64_t atUs, std::optional<double> changed);
    /// True once after each last picture.
    [[nodiscard]] bool crispDue(std::uint64_t atUs);

private:
    std::int64_t ceiling_;
    std::int64_t rate_;
    std::uint64_t lastInputUs_;
    std::uint64_t lastLargeUs_;
    std::optional<std::uint64_t> lastEncodedUs_;
    std::optional<std::uint64_t> crispAtUs_;
};

} // namespace tolvi
