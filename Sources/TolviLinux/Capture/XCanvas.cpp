#include "TolviLinux/Capture/XCanvas.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviPlatform/ScreenCapture.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xfixes.h>

namespace tolvi {
XPictureFormats::XPictureFormats(XConnection& x) {
    const auto reply = x.reply(xcb_render_query_pict_formats_reply, xcb_render_query_pict_formats(x.get()));
    if (!reply) return;
    for (const auto& format : std::span(xcb_render_query_pict_formats_formats(reply.get()), reply->num_formats)) {
        const xcb_render_directformat_t& bits = format.direct;
        if (format.depth == 32 && bits.alpha_mask == 0xFF && bits.alpha_shift == 24 && bits.red_shift == 16) {
            bgra_ = format.id;
        }
    }
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(reply.get()); screen.rem > 0;
         xcb_render_pictscreen_next(&screen)) {
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem > 0;
             xcb_render_pictdepth_next(&depth)) {
            for (const auto& entry : std::span(xcb_render_pictdepth_visuals(depth.data), depth.data->num_visuals)) {
                byVisual_[entry.visual] = entry.format;
            }
        }
    }
}

xcb_render_pictformat_t XPictureFormats::of(xcb_visualid_t visual) const {
    const auto found = byVisual_.find(visual);
    return found == byVisual_.end() ? XCB_NONE : found->second;
}

XCanvas::XCanvas(XConnection& x, const XPictureFormats& formats, int width, int height)
    : x_(x), width_(width), height_(height), segment_(xcb_generate_id(x.get())), pixmap_(xcb_generate_id(x.get())),
      picture_(xcb_generate_id(x.get())) {
    const std::size_t size = static_cast<std::size_t>(stride()) * height;
    FileDescriptor file(memfd_create("tolvi-capture", MFD_CLOEXEC));
    const bool isSized = file && ftruncate(file.get(), static_cast<off_t>(size)) == 0;
    void* memory = isSized ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.get(), 0) : MAP_FAILED;
    if (memory == MAP_FAILED) throw CaptureError("no memory for the picture");
    memory_ = {static_cast<std::uint8_t*>(memory), size};

    // A failure of any of these shows in the first fetch, or in the shared pixmap.
    const Rect whole{0, 0, static_cast<double>(width), static_cast<double>(height)};
    xcb_shm_attach_fd(x_.get(), segment_, file.release(), false);
    // Where the server can paint in our memory itself, a picture is painted straight into the copy.
    const auto version = x_.reply(xcb_shm_query_version_reply, xcb_shm_query_version(x_.get()));
    isShared_ = version && version->shared_pixmaps != 0 && version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    if (isShared_) {
        // No fetch would tell of its failure; a server that says it can and then cannot gets a pixmap of its own.
        isShared_ = x_.succeeded(xcb_shm_create_pixmap_checked(x_.get(), pixmap_, x_.root(), wire(whole).width,
                                                               wire(whole).height, 32, segment_, 0));
    }
    if (!isShared_) xcb_create_pixmap(x_.get(), 32, pixmap_, x_.root(), wire(whole).width, wire(whole).height);
    xcb_render_create_picture(x_.get(), picture_, pixmap_, formats.bgra(), 0, nullptr);
    clear(whole);
}

XCanvas::~XCanvas() {
    xcb_render_free_picture(x_.get(), picture_);
    xcb_free_pixmap(x_.get(), pixmap_);
    xcb_shm_detach(x_.get(), segment_);
    munmap(memory_.data(), memory_.size());
}

void XCanvas::paint(std::span<const XSurface> surfaces, Point origin, const Rect& area) {
    const auto cover = std::find_if(surfaces.rbegin(), surfaces.rend(), [&](auto& one) { return one.covers(area); });
    if (cover == surfaces.rend()) {
        clear(relativeTo(origin, area));
    } else {
        surfaces = surfaces.last(cover - surfaces.rbegin() + 1);
    }
    for (const XSurface& surface : surfaces) {
        if (surface.frame.intersects(area)) draw(surface, origin, surface.frame.intersection(area));
    }
}

void XCanvas::copy(xcb_render_picture_t screen, Point origin, const Rect& area) {
    const xcb_rectangle_t from = wire(area);
    const xcb_rectangle_t to = wire(relativeTo(origin, area));
    xcb_render_composite(x_.get(), XCB_RENDER_PICT_OP_SRC, screen, XCB_NONE, picture_, from.x, from.y, 0, 0, to.x, to.y,
                         to.width, to.height);
}

void XCanvas::clear(const Rect& area) {
    const xcb_rectangle_t rectangle = wire(area);
    xcb_render_fill_rectangles(x_.get(), XCB_RENDER_PICT_OP_SRC, picture_, {0, 0, 0, UINT16_MAX}, 1, &rectangle);
}

void XCanvas::draw(const XSurface& surface, Point origin, const Rect& area) {
    if (surface.isShaped) {
        const xcb_xfixes_region_t shape = xcb_generate_id(x_.get());
        const xcb_rectangle_t inside =
            wire(relativeTo({origin.x - surface.border, origin.y - surface.border}, surface.frame));
        xcb_xfixes_create_region_from_window(x_.get(), shape, surface.window, XCB_SHAPE_SK_BOUNDING);
        xcb_xfixes_set_picture_clip_region(x_.get(), picture_, shape, inside.x, inside.y);
        xcb_xfixes_destroy_region(x_.get(), shape);
    }
    const xcb_rectangle_t from = wire(relativeTo({surface.frame.x, surface.frame.y}, area));
    const xcb_rectangle_t to = wire(relativeTo(origin, area));
    xcb_render_composite(x_.get(), surface.isTranslucent ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC,
                         surface.picture, XCB_NONE, picture_, from.x, from.y, 0, 0, to.x, to.y, to.width, to.height);
    if (surface.isShaped) xcb_xfixes_set_picture_clip_region(x_.get(), picture_, XCB_NONE, 0, 0);
}

bool XCanvas::canFetchScreen() {
    const xcb_setup_t* setup = xcb_get_setup(x_.get());
    const auto formats = std::span(xcb_setup_pixmap_formats(setup), xcb_setup_pixmap_formats_length(setup));
    const auto isSame = [&](const xcb_format_t& format) { return format.depth == 24 && format.bits_per_pixel == 32; };
    return x_.screen().root_depth == 24 && std::ranges::any_of(formats, isSame) &&
           setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

xcb_shm_get_image_cookie_t XCanvas::askScreen(Point origin, int top, int bottom) {
    return xcb_shm_get_image(x_.get(), x_.root(), clampedCast<std::int16_t>(origin.x),
                             clampedCast<std::int16_t>(origin.y + top), static_cast<std::uint16_t>(width_),
                             static_cast<std::uint16_t>(bottom - top), UINT32_MAX, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_,
                             static_cast<std::uint32_t>(top * stride()));
}

void XCanvas::fetchScreen(xcb_shm_get_image_cookie_t request) {
    if (!x_.reply(xcb_shm_get_image_reply, request)) throw CaptureError("the display server gave no picture");
}

void XCanvas::fetch(int top, int bottom) {
    if (isShared_) {
        // The copy is the picture: it is up to date once the server has done what was asked before.
        if (!x_.sync()) throw CaptureError("the display server gave no picture");
        return;
    }
    const auto request = xcb_shm_get_image(x_.get(), pixmap_, 0, static_cast<std::int16_t>(top),
                                           static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(bottom - top),
                                           UINT32_MAX, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, top * stride());
    if (!x_.reply(xcb_shm_get_image_reply, request)) throw CaptureError("the display server gave no picture");
}

} // namespace tolvi
