#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

/// Decides whether the Studio window may be captured. It fails closed: only a recent report of the page, that it shows
/// no secret, lets the window in.
class StudioCaptureGuard {
public:
    enum class Sharing { blocked, capturable };

    static constexpr Seconds silenceLimit = 6s;

    Sharing report(bool secretsVisible, Seconds now);
    /// A navigation has started or ended, or the page's process has.
    Sharing reset(bool navigating);
    void navigationFailed() { navigating_ = false; }
    Sharing tick(Seconds now);

    /// To the page's report.
    Json reply() const;

    bool operator==(const StudioCaptureGuard&) const = default;

private:
    Sharing sharing_ = Sharing::blocked;
    std::optional<Seconds> lastReport_;
    bool navigating_ = false;
};

} // namespace tolvi
