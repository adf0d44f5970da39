#pragma once

#include "TolviLinux/X11/XEventThread.h"

#include <memory>
#include <mutex>
#include <optional>

namespace tolvi {

/// Which client holds the keyboard grabbed, learned without ever taking it, so that no program sees its focus move.
///
/// The server tells every client that watches a window's focus when a grab moves the keyboard to that window or into
/// it, and when the grab lets go; so each window made on the root is watched from the moment it is made, before its
/// program can grab. And the server answers a grab of a window that does not show with "already grabbed" while another
/// client holds the keyboard, before it would answer "not viewable": asking grabs nothing. A grab that began before the
/// watch, or on a window made elsewhere, holds with its client not known. Any thread may call it.
///
/// A process needs one: each watches every window on the root, with a connection and a thread of its own.
class XKeyboardGrabs {
public:
    /// The keyboard now.
    struct State {
        bool isGrabbed = false;
        /// The window that the grab moved the keyboard into, or the deepest watched one around it; nothing where it is
        /// not known.
        std::optional<xcb_window_t> into;
    };

    XKeyboardGrabs();
    XKeyboardGrabs(const XKeyboardGrabs&) = delete;
    XKeyboardGrabs& operator=(const XKeyboardGrabs&) = delete;

    /// The one of the process for the display that it would connect to now, made on first use and kept while anyone
    /// holds it.
    static std::shared_ptr<XKeyboardGrabs> shared();

    /// Nothing when the server cannot be asked.
    std::optional<State> now();
    /// Whether the client that made `window` holds the keyboard by `state`; nothing while a grab holds whose client is
    /// not known.
    std::optional<bool> holds(const State& state, xcb_window_t window);

private:
    void handle(const xcb_generic_event_t& event);

    std::mutex mutex_; ///< Guards the rest but the connections.
    std::optional<xcb_window_t> into_;
    XConnection asking_; ///< Only under `mutex_`.
    xcb_window_t unshown_ = XCB_NONE;
    XEventThread events_{"io.tolvi.keyboard-grabs"};
};

} // namespace tolvi
