#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/X11/XConnection.h"

#include <optional>
#include <span>
#include <vector>

namespace tolvi {

/// A window's WM_CLASS.
struct WindowClass {
    std::string instance;
    std::string name;

    auto operator<=>(const WindowClass&) const = default; // NOLINT(modernize-use-nullptr): a defaulted comparison
};

/// What the server knows about a window, at any depth of the tree.
///
/// The readers send all their requests before they wait, and wait for no client but the server, so they can run inside
/// a server grab on the grabbing connection. A window that has gone is left out.
struct XWindow {
    enum class Kind { normal, dialog, floating, desktop };

    struct Extents {
        double left = 0;
        double right = 0;
        double top = 0;
        double bottom = 0;
    };

    xcb_window_t id = XCB_WINDOW_NONE;
    /// Of the connection that made it, by the server's account: _NET_WM_PID can be forged. 0 when it is remote.
    std::int32_t pid = 0;
    WindowClass windowClass;
    std::optional<std::string> title;
    Kind kind = Kind::normal; ///< A window that bypasses the window manager floats.
    Rect bounds;              ///< With the frame, in the root window's coordinates.
    Extents frame;
    double opacity = 1;
    bool isViewable = false;
    bool isManaged = false;
    bool isIconified = false;
    bool isHiddenWithApp = false; ///< Iconified by `XWindowManager::hide`.
    bool isFullScreen = false;
    bool isMarkedShareable = false; ///< _TOLVI_SHARING is 1.

    /// In the order given.
    static std::vector<XWindow> read(XConnection& x, std::span<const xcb_window_t> ids);
    /// Only who made each and what it is called, with a fraction of the requests. The rest is as for a normal window
    /// nowhere. Nothing when the connection fails, but a window that has gone is kept, as one of no class or title.
    static std::vector<XWindow> readNames(XConnection& x, std::span<const xcb_window_t> ids);
    static std::optional<XWindow> read(XConnection& x, xcb_window_t id);

    /// The window manager's clients, front to back; those of one process when it is named.
    static std::vector<XWindow> clients(XConnection& x, std::optional<std::int32_t> pid = {});
    /// Their ids alone, from one request.
    static std::vector<xcb_window_t> clientIds(XConnection& x);
    /// Those of `ids` that the process made, in their order.
    static std::vector<xcb_window_t> ownedBy(XConnection& x, std::vector<xcb_window_t> ids, std::int32_t pid);
    /// The clients and all else that shows on the root window, front to back. Nothing without a display.
    static std::optional<std::vector<XWindow>> stack(XConnection& x);
    /// The ids of those windows, in the same order, for a caller that must watch them before it reads them.
    static std::optional<std::vector<xcb_window_t>> stackIds(XConnection& x);

    /// Bottom to top.
    static std::vector<xcb_window_t> children(XConnection& x, xcb_window_t parent);
    /// For each window, the child of the root that holds it: its frame, or itself. None when it has gone. A parent
    /// among `tops`, the root's children when the caller has them, is taken as the answer without asking further.
    static std::vector<xcb_window_t> topLevels(XConnection& x, std::vector<xcb_window_t> ids,
                                               std::span<const xcb_window_t> tops = {});

    bool isOrdinary() const { return kind == Kind::normal || kind == Kind::dialog; }
    bool isOnScreen() const { return isViewable && !isIconified; }
    /// Without the frame.
    Rect client() const {
        return {bounds.x + frame.left, bounds.y + frame.top, bounds.width - frame.left - frame.right,
                bounds.height - frame.top - frame.bottom};
    }
};

/// Our own entry in _NET_WM_STATE. The window manager rewrites that list when it restores the window, so the mark
/// cannot go stale.
inline constexpr std::string_view hiddenWithAppState = "_TOLVI_STATE_HIDDEN_WITH_APP";

} // namespace tolvi
