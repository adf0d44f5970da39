#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/X11/XConnection.h"

#include <xcb/render.h>
#include <xcb/shm.h>

namespace tolvi {

/// As the protocol has it, in whole pixels.
inline xcb_rectangle_t wire(const Rect& rect) {
    return {clampedCast<std::int16_t>(rect.x), clampedCast<std::int16_t>(rect.y),
            clampedCast<std::uint16_t>(rect.width), clampedCast<std::uint16_t>(rect.height)};
}

/// The server's picture formats.
class XPictureFormats {
public:
    explicit XPictureFormats(XConnection& x);

    xcb_render_pictformat_t bgra() const { return bgra_; }
    xcb_render_pictformat_t of(xcb_visualid_t visual) const;

private:
    xcb_render_pictformat_t bgra_ = XCB_NONE;
    std::map<xcb_visualid_t, xcb_render_pictformat_t> byVisual_;
};

/// One window as it goes into a picture.
struct XSurface {
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_render_picture_t picture = XCB_NONE;
    Rect frame; ///< With its border, in the root window's coordinates.
    int border = 0;
    bool isTranslucent = false;
    bool isShaped = false;

    bool covers(const Rect& area) const { return !isTranslucent && !isShaped && frame.intersection(area) == area; }
    bool operator==(const XSurface&) const = default;
};

/// A picture that is painted in the server, and its copy in memory that we share with it. It starts black.
class XCanvas {
public:
    /// Throws `CaptureError`.
    XCanvas(XConnection& x, const XPictureFormats& formats, int width, int height);
    XCanvas(const XCanvas&) = delete;
    XCanvas& operator=(const XCanvas&) = delete;
    ~XCanvas();

    /// Repaints `area` from the surfaces, bottom to top. All is in root coordinates, with our corner at `origin`.
    void paint(std::span<const XSurface> surfaces, Point origin, const Rect& area);
    /// Repaints `area` from what the screen shows, all windows included.
    void copy(xcb_render_picture_t screen, Point origin, const Rect& area);
    /// Brings the copy of these rows up to date. Throws `CaptureError`.
    void fetch(int top, int bottom);
    /// Whether the picture in the server is the copy itself, so that what is drawn in the copy is in the picture until
    /// it is painted over.
    bool isShared() const { return isShared_; }
    /// Whether the copy can be taken from the screen itself, which saves the server a copy of every pixel.
    bool canFetchScreen();
    /// Asks for these rows of what the screen shows, with our corner at `origin`, straight into the copy. The server
    /// takes them when it comes to the request, so that one made under a grab holds the screen of that grab.
    xcb_shm_get_image_cookie_t askScreen(Point origin, int top, int bottom);
    /// Waits for them. Throws `CaptureError`.
    void fetchScreen(xcb_shm_get_image_cookie_t request);

    /// The screen has no alpha, so the alpha of rows taken from it is undefined.
    ImageView view() const { return {memory_.data(), width_, height_, stride()}; }
    std::uint8_t* row(int y) { return memory_.data() + std::ptrdiff_t{y} * stride(); }

private:
    int stride() const { return width_ * 4; }
    void clear(const Rect& area);
    void draw(const XSurface& surface, Point origin, const Rect& area);

    XConnection& x_;
    int width_;
    int height_;
    std::span<std::uint8_t> memory_;
    xcb_shm_seg_t segment_;
    xcb_pixmap_t pixmap_;
    xcb_render_picture_t picture_;
    bool isShared_ = false;
};

} // namespace tolvi
