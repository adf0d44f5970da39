#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Apps.h"

namespace tolvi {

using WindowId = std::uint32_t;

namespace WindowLayer {
inline constexpr int desktop = -1; ///< The wallpaper and its icons.
inline constexpr int normal = 0;
inline constexpr int floating = 1; ///< Panels, palettes, menus and tooltips.
} // namespace WindowLayer

/// What is known of a window's content, beyond what its app and title say. notKnown keeps it out of pictures and the
/// phone's keys out of it, and is asked again; it must stay rare on a healthy desktop.
enum class Verdict {
    ordinary,      ///< Its app and title decide, as for any window.
    privateWindow, ///< Private browsing, as its browser tells it.
    prompt,        ///< It asks for a password.
    notKnown,      ///< Not told yet, or the question failed.
};

/// One entry of the desktop's window list.
struct WindowRow {
    WindowId id = 0;
    Pid pid = 0; ///< 0 when the owner is no process of this machine.
    std::string owner;
    std::optional<std::string> bundleId; ///< Never empty.
    std::optional<std::string> title;    ///< Never empty.
    int layer = WindowLayer::normal;
    double alpha = 1;
    Rect bounds; ///< With the title bar and borders.
    bool onScreen = false;
    int sharingState = 1;                ///< 0 for a window that must not be captured.
    Verdict verdict = Verdict::ordinary; ///< As the desktop's privacy judges tell it.

    bool operator==(const WindowRow&) const = default;
};

/// Names a window to act on. It need not be the window's number.
using WindowHandle = std::uint64_t;

/// What a window says about itself. Not every desktop can tell which entry of the window list it is.
struct WindowFacts {
    WindowHandle handle = 0;
    std::optional<WindowId> windowId;
    std::optional<std::string> title;
    std::optional<Rect> bounds;
    bool minimized = false;
    bool isFullScreen = false;
    bool isMovable = false;
    bool isResizable = false;
    std::optional<std::string> subrole; ///< "AXStandardWindow", "AXDialog" or "AXFloatingWindow".
};

/// The numbers appear in diagnostics.
enum class WindowError { none = 0, failure = -25200, gone = -25202, noAnswer = -25204, unsupported = -25206 };

struct WindowEvent {
    enum class Kind { created, destroyed, shownOrHidden, focused, movedOrResized, spaceChanged };

    Kind kind = Kind::created;
    Pid pid = 0; ///< 0 for a change of space.
};

/// The desktop's windows. Any thread may call it.
class Windows {
public:
    virtual ~Windows() = default;

    enum class Scope { onScreen, all };
    /// Front to back, in every layer. Nothing when the list cannot be read, which is not an empty desktop.
    virtual std::optional<std::vector<WindowRow>> list(Scope scope) = 0;
    /// On screen or not.
    virtual std::optional<WindowRow> find(WindowId id) = 0;
    /// The windows on screen, for callers that ask many times a second. A desktop that can keeps the list up to date
    /// by its events, and then this never waits for it. Null when the list cannot be read.
    virtual std::shared_ptr<const std::vector<WindowRow>> onScreen() {
        auto rows = list(Scope::onScreen);
        return rows ? std::make_shared<const std::vector<WindowRow>>(std::move(*rows)) : nullptr;
    }
    /// Starts keeping that list, where the desktop can, so that the first `onScreen` waits less.
    virtual void followScreen() {}

    // The rest needs the Accessibility permission.
    virtual bool isTrusted() = 0;
    virtual std::vector<WindowFacts> windowsOf(Pid pid) = 0;
    virtual std::optional<WindowFacts> facts(WindowHandle window) = 0;
    /// Reports every change after the call.
    virtual Subscription watch(std::function<void(const WindowEvent&)> report) = 0;

    // Each returns once the desktop has dealt with the request, which it may have adjusted.
    [[nodiscard]] virtual WindowError unminimize(WindowHandle window) = 0;
    /// Makes it its app's main window too.
    [[nodiscard]] virtual WindowError raise(WindowHandle window) = 0;
    /// As its close button would.
    [[nodiscard]] virtual WindowError close(WindowHandle window) = 0;
    [[nodiscard]] virtual WindowError move(WindowHandle window, Point origin) = 0;
    [[nodiscard]] virtual WindowError resize(WindowHandle window, double width, double height) = 0;
};

} // namespace tolvi
