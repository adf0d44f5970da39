#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/X11/XConnection.h"

#include <vector>

namespace tolvi {

/// A RandR monitor. A server without any has one that covers the root window.
struct XMonitor {
    xcb_atom_t name = XCB_ATOM_NONE; ///< It is the display's number too.
    Rect frame;                      ///< In the root window's coordinates.

    /// The primary one first; none without a display.
    static std::vector<XMonitor> readAll(XConnection& x);
};

/// From the root window's coordinates to the desktop's.
inline Rect relativeTo(Point origin, const Rect& rect) {
    return {rect.x - origin.x, rect.y - origin.y, rect.width, rect.height};
}

template <class Geometry>
Rect rectOf(const Geometry& geometry) {
    return {static_cast<double>(geometry.x), static_cast<double>(geometry.y), static_cast<double>(geometry.width),
            static_cast<double>(geometry.height)};
}

} // namespace tolvi
