#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviPlatform/Windows.h"

#include <mutex>

namespace tolvi {

/// The windows on screen, front to back and without the wallpaper, for callers that ask many times a second. Null
/// means that the list could not be read, and then nothing is known to be safe. Any thread may call it.
class ScreenWindows {
public:
    using Rows = std::shared_ptr<const std::vector<WindowRow>>;

    static constexpr Seconds maxAge = 100ms;

    explicit ScreenWindows(Windows& windows) : windows_(windows) {}

    Rows rows();
    /// At most `maxAge` old.
    Rows recentRows();
    /// On screen or not.
    std::optional<WindowRow> window(WindowId id) { return windows_.find(id); }

private:
    Windows& windows_;
    std::mutex mutex_;
    Rows cached_;
    Deadline expiry_{0s};
};

} // namespace tolvi
