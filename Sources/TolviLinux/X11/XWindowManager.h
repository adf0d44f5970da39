#pragma once

#include "TolviLinux/X11/XConnection.h"

#include <array>
#include <optional>
#include <span>

namespace tolvi {

/// Requests to the window manager (EWMH and ICCCM). It acts on them later: `settle` waits for that.
class XWindowManager {
public:
    explicit XWindowManager(XConnection& x) : x_(x) {}

    std::optional<xcb_window_t> activeWindow();
    /// For an action such as "_NET_WM_ACTION_MOVE". A manager that lists no actions forbids none.
    bool allows(xcb_window_t window, std::string_view action);

    /// Restores, raises and focuses the window, on the workspace where it is.
    void activate(xcb_window_t window);
    void raise(xcb_window_t window);
    void restore(xcb_window_t window);
    void enterFullScreen(xcb_window_t window);
    void close(xcb_window_t window);
    /// The frame's corner, in the root window's coordinates.
    void move(xcb_window_t window, int x, int y);
    /// Without the frame.
    void resize(xcb_window_t window, int width, int height);
    /// Iconifies the windows and marks them, which tells them from those that the user minimized. Settles.
    [[nodiscard]] bool hide(std::span<const xcb_window_t> windows);

    /// Waits until the manager has dealt with all earlier requests. False when there is none, or it does not answer.
    [[nodiscard]] bool settle();

private:
    void send(xcb_window_t window, std::string_view message, std::array<std::uint32_t, 5> data = {});
    void unmaximize(xcb_window_t window);

    XConnection& x_;
};

} // namespace tolvi
