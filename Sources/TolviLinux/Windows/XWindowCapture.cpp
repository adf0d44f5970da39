// Without a compositor a window has no pixels of its own. Redirecting it gives it a pixmap, but one that starts as a
// copy of the screen, so where the window was covered it holds other windows. Those areas are wiped black before
// anyone can read them, and the picture is taken when the window has drawn them again.

#include "TolviLinux/Windows/XWindowCapture.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/X11/XEventThread.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XWindow.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shape.h>

namespace tolvi {
namespace {

/// A window that has not drawn by then is taken as it is.
constexpr Seconds redrawTimeout = 2s;
/// Drawing counts as done after a pause this long, or, for a window that never pauses, after the limit.
constexpr Seconds redrawPause = 40ms;
constexpr Seconds redrawLimit = 400ms;

bool hasExtensions(XConnection& x) {
    return x.has(xcb_composite_id) && x.has(xcb_damage_id) &&
           x.reply(xcb_composite_query_version_reply, xcb_composite_query_version(x.get(), 0, 4)) &&
           x.reply(xcb_damage_query_version_reply, xcb_damage_query_version(x.get(), 1, 1));
}

xcb_rectangle_t within(const Rect& bounds, const Rect& area) {
    return {clampedCast<std::int16_t>(area.x - bounds.x), clampedCast<std::int16_t>(area.y - bounds.y),
            clampedCast<std::uint16_t>(area.width), clampedCast<std::uint16_t>(area.height)};
}

/// What lies inside the window's border, in the root window's coordinates. Empty when the window draws nothing.
Rect insideOf(XConnection& x, xcb_window_t window) {
    const auto attributes = xcb_get_window_attributes(x.get(), window);
    const auto geometry = xcb_get_geometry(x.get(), window);
    const auto position = xcb_translate_coordinates(x.get(), window, x.root(), 0, 0);
    const auto facts = x.reply(xcb_get_window_attributes_reply, attributes);
    const auto size = x.reply(xcb_get_geometry_reply, geometry);
    const auto corner = x.reply(xcb_translate_coordinates_reply, position);
    if (!facts || !size || !corner || facts->map_state != XCB_MAP_STATE_VIEWABLE || size->depth == 0) return {};
    return rectOf(xcb_rectangle_t{corner->dst_x, corner->dst_y, size->width, size->height});
}

/// The areas of a child of the root that the screen does not show.
std::vector<Rect> unseenAreas(XConnection& x, xcb_window_t top, const Rect& bounds) {
    const Rect screen = insideOf(x, x.root());
    std::vector<Rect> covers{{bounds.x, bounds.y, -bounds.x, bounds.height},
                             {bounds.x, bounds.y, bounds.width, -bounds.y},
                             {screen.maxX(), bounds.y, bounds.maxX() - screen.maxX(), bounds.height},
                             {bounds.x, screen.maxY(), bounds.width, bounds.maxY() - screen.maxY()}};
    const std::vector<xcb_window_t> siblings = XWindow::children(x, x.root());
    const std::span above(std::ranges::find(siblings, top), siblings.end());
    for (const XWindow& window : XWindow::read(x, above)) {
        if (window.id != top && window.isViewable) covers.push_back(window.bounds);
    }
    std::erase_if(covers, [&](const Rect& cover) { return !cover.intersects(bounds); });
    return covers;
}

/// Blackens the areas in a window and all inside it, and has each draw them again. A window of another depth than its
/// parent keeps a pixmap of its own, which is why each is painted.
void wipe(XConnection& x, xcb_window_t window, const std::vector<Rect>& areas) {
    const Rect bounds = insideOf(x, window);
    if (bounds.isEmpty()) return;
    const xcb_gcontext_t black = xcb_generate_id(x.get());
    const std::uint32_t settings[] = {0, XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN};
    xcb_create_gc(x.get(), black, window, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, settings);
    for (const Rect& area : areas) {
        if (!area.intersects(bounds)) continue;
        const xcb_rectangle_t part = within(bounds, area.intersection(bounds));
        xcb_poly_fill_rectangle(x.get(), window, black, 1, &part);
        xcb_clear_area(x.get(), true, window, part.x, part.y, part.width, part.height);
    }
    xcb_free_gc(x.get(), black);
    for (const xcb_window_t child : XWindow::children(x, window)) wipe(x, child, areas);
}

/// False when nothing more is drawn within the time.
bool awaitDamage(XConnection& x, Seconds time) {
    const int damageNotify = x.extension(xcb_damage_id).first_event + XCB_DAMAGE_NOTIFY;
    const Deadline deadline(time);
    do {
        while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(x.get())}) {
            if (eventAs<xcb_damage_notify_event_t>(*event, damageNotify)) return true;
        }
    } while (x.isOpen() && waitReadable(xcb_get_file_descriptor(x.get()), deadline));
    return false;
}

/// Starts listening for what the client draws from now on.
void watchDamage(XConnection& x, xcb_window_t window) {
    xcb_damage_create(x.get(), xcb_generate_id(x.get()), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // The server begins by reporting the whole window.
    x.sync();
    while (XOwned<xcb_generic_event_t>(xcb_poll_for_event(x.get()))) continue;
}

/// An area of a window's pixmap, which holds the window's X border too.
std::optional<Image> pixelsOf(XConnection& x, xcb_pixmap_t pixmap, const Rect& bounds, const Rect& area) {
    const auto size = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), pixmap));
    if (!size || (size->depth != 24 && size->depth != 32) || area.isEmpty()) return std::nullopt;
    const double border = (size->width - bounds.width) / 2;
    const xcb_rectangle_t part = within({bounds.x - border, bounds.y - border}, area);
    const auto reply = x.reply(xcb_get_image_reply, xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, part.x,
                                                                  part.y, part.width, part.height, UINT32_MAX));
    Image image = Image::blank(part.width, part.height);
    if (!reply || !std::cmp_equal(xcb_get_image_data_length(reply.get()), image.pixels.size())) return std::nullopt;
    std::copy_n(xcb_get_image_data(reply.get()), image.pixels.size(), image.pixels.data());
    return image;
}

/// The rectangles that make up the window, in the root window's coordinates.
std::vector<Rect> shapeOf(XConnection& x, xcb_window_t window, const Rect& bounds) {
    if (!x.has(xcb_shape_id)) return {bounds};
    const auto reply =
        x.reply(xcb_shape_get_rectangles_reply, xcb_shape_get_rectangles(x.get(), window, XCB_SHAPE_SK_BOUNDING));
    if (!reply) return {};
    std::vector<Rect> shape;
    for (const xcb_rectangle_t& part :
         std::span(xcb_shape_get_rectangles_rectangles(reply.get()), reply->rectangles_len)) {
        shape.push_back(relativeTo({-bounds.x, -bounds.y}, rectOf(part)));
    }
    return shape;
}

/// Opaque inside the shape, where X leaves alpha undefined, and clear outside, where the pixmap holds what lay beneath.
Image cutOut(const Image& pixels, const Rect& area, const std::vector<Rect>& shape) {
    Image image = Image::blank(pixels.width, pixels.height);
    for (const Rect& piece : shape) {
        const xcb_rectangle_t part = within(area, piece.intersection(area));
        for (int y = part.y; y < part.y + part.height; ++y) {
            const std::span row(image.row(y) + std::ptrdiff_t{4} * part.x, std::size_t{4} * part.width);
            std::copy_n(pixels.view().row(y) + std::ptrdiff_t{4} * part.x, row.size(), row.begin());
            for (std::size_t alpha = 3; alpha < row.size(); alpha += 4) row[alpha] = UINT8_MAX;
        }
    }
    return image;
}

} // namespace

bool XWindowCapture::isAllowed() {
    XConnection x;
    return hasExtensions(x);
}

std::optional<Image> XWindowCapture::still(WindowId window, Pixels pixels) {
    // Closing the connection undoes the grab, the redirection and all else, on every way out.
    XConnection x;
    if (!hasExtensions(x)) return std::nullopt;

    xcb_grab_server(x.get());
    const xcb_window_t top = XWindow::topLevels(x, {window}).front();
    const Rect bounds = insideOf(x, top);
    const Rect content = insideOf(x, window);
    if (bounds.isEmpty() || content.isEmpty()) return std::nullopt;
    xcb_composite_redirect_window(x.get(), top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    // Named now, because a window that is resized gets a new pixmap, which nobody has wiped.
    const xcb_pixmap_t pixmap = xcb_generate_id(x.get());
    xcb_composite_name_window_pixmap(x.get(), top, pixmap);
    const std::vector<Rect> stale = pixels == Pixels::redrawn ? std::vector{bounds} : unseenAreas(x, top, bounds);
    if (!stale.empty()) wipe(x, top, stale);
    const bool mustRedraw = std::ranges::any_of(stale, [&](const Rect& area) { return area.intersects(content); });
    const std::vector<Rect> shape = shapeOf(x, top, bounds);
    watchDamage(x, window);
    xcb_ungrab_server(x.get());
    xcb_flush(x.get());

    if (mustRedraw) awaitDamage(x, redrawTimeout);
    for (const Deadline limit(redrawLimit); !stale.empty() && !limit.hasPassed() && awaitDamage(x, redrawPause);)
        continue;
    // Without the frame's sides and foot, which would pass for content in a window that has drawn nothing.
    const Rect area = bounds.intersection({content.x, bounds.y, content.width, content.maxY() - bounds.y});
    const auto picture = pixelsOf(x, pixmap, bounds, area);
    if (!picture) return std::nullopt;
    return cutOut(*picture, area, shape);
}

} // namespace tolvi
