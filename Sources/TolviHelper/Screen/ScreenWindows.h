#pragma once

#include "TolviPlatform/Windows.h"

#include <mutex>

namespace tolvi {

/// The windows on screen, front to back and without the wallpaper, for callers that ask many times a second. Null
/// means that the list could not be read, and then nothing is known to be safe. Any thread may call it.
class ScreenWindows {
public:
    using Rows = std::shared_ptr<const std::vector<WindowRow>>;

    explicit ScreenWindows(Windows& windows) : windows_(windows) {}

    /// As the desktop last told them.
    Rows rows();
    /// Starts reading them, while the caller does other things.
    void prepare() { windows_.followScreen(); }
    /// On screen or not.
    std::optional<WindowRow> window(WindowId id) { return windows_.find(id); }

private:
    Windows& windows_;
    std::mutex mutex_;
    Rows listed_; ///< The desktop's list that `rows_` comes from.
    Rows rows_;
};

} // namespace tolvi
