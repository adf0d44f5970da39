#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

namespace tolvi {

/// Decides whether a picture of a display may be sent, from the private windows that are on screen and those that the
/// capture left out when it took the picture.
struct PrivacyGate {
    using WindowIds = std::set<std::uint32_t>;

    enum class Decision { send, drop, dropAndRefresh };

    explicit PrivacyGate(WindowIds leftOut = {}, std::uint64_t atUs = 0)
        : excluded(std::move(leftOut)), appliedAtUs(atUs), previous(excluded) {}

    WindowIds excluded;
    std::uint64_t appliedAtUs; ///< Pictures from before this time left out `previous`.
    WindowIds previous;

    void applied(WindowIds leftOut, std::uint64_t atUs) {
        previous = std::exchange(excluded, std::move(leftOut));
        appliedAtUs = atUs;
    }

    Decision decide(const WindowIds& onScreenPrivate, std::uint64_t captureUs) const {
        if (!std::ranges::includes(excluded, onScreenPrivate)) return Decision::dropAndRefresh;
        const bool wasLeftOut = captureUs >= appliedAtUs || std::ranges::includes(previous, onScreenPrivate);
        return wasLeftOut ? Decision::send : Decision::drop;
    }

    bool operator==(const PrivacyGate&) const = default;
};

/// The same question for a stream of one window.
namespace WindowSourceGuard {

enum class Decision { keep, stop };

constexpr Decision check(bool isPrivateNow, bool stillExists) {
    return isPrivateNow || !stillExists ? Decision::stop : Decision::keep;
}

} // namespace WindowSourceGuard
} // namespace tolvi
