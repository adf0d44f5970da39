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
    /// The pixels that a drawing covered, to be put back before a canvas that is its own picture is painted again.
    class Covered {
    public:
        void restore(XCanvas& canvas);
        void forget() { pixels_.clear(); }

    private:
        friend class XCursor;
        int left_ = 0;
        int top_ = 0;
        int width_ = 0;
        std::vector<std::uint8_t> pixels_; ///< Row after row.
    };

    /// Over those rows of the canvas's copy that were just fetched. What it covers is kept in `covered`, if any.
    void draw(XCanvas& canvas, Point origin, int top, int bottom, Covered* covered = nullptr) const;

private:
    XOwned<xcb_xfixes_get_cursor_image_reply_t> image_;
};

} // namespace tolvi
