#pragma once

#include "TolviLinux/X11/XConnection.h"

namespace tolvi {

/// While it lives the server serves no other connection, this process's included. That freezes the desktop, so nothing
/// inside may block.
class [[nodiscard]] XServerGrab {
public:
    explicit XServerGrab(XConnection& x) : x_(x) {
        xcb_grab_server(x_.get());
        ++x_.grabs_;
    }
    XServerGrab(const XServerGrab&) = delete;
    XServerGrab& operator=(const XServerGrab&) = delete;
    ~XServerGrab() {
        --x_.grabs_;
        xcb_ungrab_server(x_.get());
        xcb_flush(x_.get());
    }

private:
    XConnection& x_;
};

} // namespace tolvi
