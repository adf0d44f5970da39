#include "TolviLinux/Capture/XCursor.h"

#include <algorithm>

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

void XCursor::Covered::restore(XCanvas& canvas) {
    const auto bytes = static_cast<std::size_t>(width_) * 4;
    for (std::size_t row = 0; row < (bytes == 0 ? 0 : pixels_.size() / bytes); ++row) {
        std::copy_n(pixels_.data() + row * bytes, bytes, canvas.row(top_ + static_cast<int>(row)) + left_ * 4);
    }
    forget();
}

void XCursor::draw(XCanvas& canvas, Point origin, int top, int bottom, Covered* covered) const {
    if (covered) covered->forget();
    if (!image_) return;
    const auto left = static_cast<int>(frame().x - origin.x);
    const auto upper = static_cast<int>(frame().y - origin.y);
    const int first = std::max(upper, std::max(top, 0));
    const int last = std::min(upper + image_->height, std::min(bottom, canvas.view().height));
    const int from = std::max(left, 0);
    const int to = std::min(left + image_->width, canvas.view().width);
    if (covered && first < last && from < to) {
        *covered = {};
        covered->left_ = from;
        covered->top_ = first;
        covered->width_ = to - from;
        for (int y = first; y < last; ++y) {
            covered->pixels_.insert(covered->pixels_.end(), canvas.row(y) + from * 4, canvas.row(y) + to * 4);
        }
    }
    const std::uint32_t* premultiplied = xcb_xfixes_get_cursor_image_cursor_image(image_.get());
    for (int y = first; y < last; ++y) {
        for (int x = from; x < to; ++x) {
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
