#pragma once

#include "TolviLinux/Capture/XCanvas.h"

#include <xcb/xfixes.h>

namespace tolvi {

/// The pointer as it looked at one moment. It is in no window's pixels, and its movement causes no damage.
class XCursor {
public:
    /// One that does not show.
    XCursor() = default;
    explicit XCursor(XConnection& x);

    /// In the root window's coordinates.
    Rect frame() const;
    bool looksLike(const XCursor& other) const;
    /// Over those rows of the canvas's copy that were just fetched.
    void draw(XCanvas& canvas, Point origin, int top, int bottom) const;

private:
    XOwned<xcb_xfixes_get_cursor_image_reply_t> image_;
};

} // namespace tolvi
