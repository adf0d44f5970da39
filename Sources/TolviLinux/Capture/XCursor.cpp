#include "TolviLinux/Capture/XCursor.h"

namespace tolvi {

XCursor::XCursor(XConnection& x)
    : image_(x.reply(xcb_xfixes_get_cursor_image_reply, xcb_xfixes_get_cursor_image(x.get()))) {}

Rect XCursor::frame() const {
    if (!image_) return {};
    return {static_cast<double>(image_->x - image_->xhot), static_cast<double>(image_->y - image_->yhot),
            static_cast<double>(image_->width), static_cast<double>(image_->height)};
}

bool XCursor::looksLike(const XCursor& other) const {
    return frame() == other.frame() &&
           (!image_ || !other.image_ || image_->cursor_serial == other.image_->cursor_serial);
}

void XCursor::draw(XCanvas& canvas, Point origin, int top, int bottom) const {
    if (!image_) return;
    const auto left = static_cast<int>(frame().x - origin.x);
    const auto upper = static_cast<int>(frame().y - origin.y);
    const std::uint32_t* premultiplied = xcb_xfixes_get_cursor_image_cursor_image(image_.get());
    for (int y = std::max(upper, top); y < std::min(upper + image_->height, bottom); ++y) {
        for (int x = std::max(left, 0); x < std::min(left + image_->width, canvas.view().width); ++x) {
            const std::uint32_t over = premultiplied[(y - upper) * image_->width + x - left];
            const std::uint32_t through = 255 - (over >> 24);
            for (int shift = 0; std::uint8_t & under : std::span(canvas.row(y) + x * 4, 3)) {
                under = static_cast<std::uint8_t>(std::min((over >> shift & 0xFF) + under * through / 255, 255U));
                shift += 8;
            }
        }
    }
}

} // namespace tolvi
