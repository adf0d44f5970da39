#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Windows.h"

#include <map>
#include <optional>
#include <span>
#include <string>

namespace tolvi {

/// A window as a browser of the Chromium family tells it over the accessibility bus: named after the window's title,
/// with a word in brackets at the end of a private one, in the browser's language.
struct BrowserFrame {
    std::string service;
    std::string path;
    std::string name;
    std::optional<Rect> extents; ///< In the root window's coordinates.
    /// The browser marks the frame of its active window so, but only while some client listens for windows' events.
    bool isActive = false;
};

/// Which frame is an X window's, and what it says. A verdict of "not private" is given only when no other window of
/// the browser could own the frame.
namespace BrowserFrames {

struct Window {
    std::string_view title;
    Rect client; ///< Without the window manager's frame.
    /// Where the browser's other X windows of this title lie.
    std::span<const Rect> others = {};
};

/// The name is the title with the browser's private marker, in any language it ships in.
bool isMarkedPrivate(std::string_view title, std::string_view name);

struct Found {
    BrowserFrame frame;
    /// It is the only frame of the title, and no other window has the title: what it says holds for the window's life.
    /// A frame told by its place holds only for now, as the browser moves its frames a moment after its windows.
    bool isLasting = false;
};
/// Nothing when no frame is surely the window's: none has its title and place, or more than one, or another window
/// with its title has no frame of its own in its place yet.
std::optional<Found> frameOf(const Window& window, std::span<const BrowserFrame> frames);
/// Not known when the frame's name is neither the title nor the title marked private.
Verdict verdictOf(std::string_view title, const BrowserFrame& frame);

/// Firefox names a new window after itself alone before it adds the words that say whether it is private.
bool isFirefoxTitleSettled(std::optional<std::string_view> title);
/// How far a thread has got, as the system counts it: its time on a processor and its time waiting for one.
struct ThreadProgress {
    Seconds running{0};
    Seconds waiting{0};
};

/// Holds a Firefox window's bare title for as long as Firefox may still be naming a new private window as such. A span
/// of the clock would not do: a loaded machine stretches it (the private words came 66 to 94 ms after the window at a
/// load average of 3 to 9, 467 to 796 ms at 32). The work of Firefox's main thread, which names the window, does not
/// stretch: 92 to 154 ms of processor time at 32. So the hold lasts at least `firefoxTitleTime`, and then until that
/// thread has worked `firefoxTitleWork` since the window was first seen, or has been idle, neither running nor waiting
/// to, for `firefoxIdleTime`: a blank normal window is then shown, and its title tells from then on. Where the thread
/// cannot be followed, the hold is `firefoxTitleCap` of the clock. One per window.
class FirefoxTitleHold {
public:
    /// Not known while the bare title may still turn private; ordinary once the title tells, as it does of a private
    /// window too. `seen` is how long the window has been known, `progress` that of Firefox's main thread now.
    Verdict look(std::optional<std::string_view> title, Seconds seen, std::optional<ThreadProgress> progress);

private:
    std::optional<ThreadProgress> first_;
    std::optional<ThreadProgress> last_;
    Seconds lastSeen_{0};
    Seconds quietSince_{0};
};
inline constexpr Seconds firefoxTitleTime = 400ms;
inline constexpr Seconds firefoxTitleWork = 300ms;
inline constexpr Seconds firefoxIdleTime = 250ms;
inline constexpr Seconds firefoxTitleCap = 2s;

/// Ties a browser's windows to their frames by the one mark that tells twins apart, two windows of one title in one
/// place: X's active window and the one frame that the browser marks active. Either may move a moment before the other,
/// so a tie is learned only once the two have agreed, read after read, for `agreeTime`, and X's active window stayed
/// the same over each read of the frames. A frame is tied to one window, and a window to one frame, for their lives.
class ActiveTies {
public:
    /// The browser marked its frames within 3 ms of X's change, either way (measured).
    static constexpr Seconds agreeTime = 200ms;

    struct Reading {
        /// X's active window before and after the frames were read, when it was one of the browser's.
        std::optional<WindowId> before;
        std::optional<WindowId> after;
        std::span<const BrowserFrame> frames;
        Seconds at{0}; ///< On the uptime clock.
    };
    void observe(const Reading& reading);
    /// The path of the window's frame, once learned.
    std::optional<std::string> frameOf(WindowId window) const;
    /// Of the windows that are still there.
    void forgetAllBut(std::span<const WindowId> windows);

private:
    struct Agreement {
        WindowId window = 0;
        std::string path;
        Seconds since{0};
    };
    std::optional<Agreement> agreement_;
    std::map<WindowId, std::string> ties_;
};

} // namespace BrowserFrames
} // namespace tolvi
