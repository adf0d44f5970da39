#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

namespace WindowBounds {

Json toJson(const Rect& bounds);
/// The sum of the differences of the four fields.
double distance(const Rect& a, const Rect& b);

} // namespace WindowBounds

/// One window in the reply of `windows`.
struct WindowRecord {
    WindowId id = 0;
    Pid pid = 0;
    std::string app;
    std::string appId;
    std::string title;
    Rect bounds;
    bool onScreen = false;
    bool minimized = false;
    bool front = false;
    std::string started;

    Json toJson() const;
};

struct FocusOutcome {
    bool raised = false;
    std::optional<bool> minimized; ///< When last read; nothing if it could not be.
    int attempts = 0;

    bool succeeded() const { return raised || minimized == false; }
};

/// The window verbs' own exit statuses.
namespace Status {
inline constexpr int captureBusy = 10;
inline constexpr int privateWindow = 11;
inline constexpr int stillMinimized = 12;
inline constexpr int unmovable = 13;
inline constexpr int fullScreen = 14;
inline constexpr int sessionLocked = 16;
inline constexpr int buttonHeld = 17;
inline constexpr int blankCapture = 18;
} // namespace Status

} // namespace tolvi
