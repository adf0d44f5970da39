// Fills the screen with something for an encoder to work on: a page of "text" that scrolls, or "noise" that jumps,
// over as many other windows as its second argument asks for, all titled and mapped: for the window manager to frame,
// or, when the third argument is "unmanaged", bypassing it as menus do, and above it. A "clock" is the page of text
// with a band along its top that tells, in black and white squares, the microseconds of the monotonic clock when it was
// drawn. It starts at rest. Each line on standard input starts or stops it, and is answered with a line, as is the
// start.

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"

#include <algorithm>
#include <random>
#include <span>

#include <time.h>
#include <xcb/xcb.h>

namespace tolvi {
namespace {

/// Squares of the clock's band, one for each bit from the lowest.
constexpr int stampBits = 40;
constexpr std::uint16_t stampSide = 24;

class Scenery {
public:
    Scenery(bool isNoise, bool isClock, int others, bool areManaged) : isNoise_(isNoise), isClock_(isClock) {
        if (areManaged) openOthers(others, areManaged);
        const std::uint32_t windowValues[] = {true, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, screen_.root, 0, 0, width_, height_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, windowValues);
        xcb_create_pixmap(x_, screen_.root_depth, page_, window_, width_, pageHeight_);
        const std::uint32_t penValues[] = {0x203040, 0xF4F0E8, false};
        xcb_create_gc(x_, pen_, page_, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_GRAPHICS_EXPOSURES, penValues);
        isNoise ? drawNoise() : drawText();
        if (isClock_) {
            xcb_create_pixmap(x_, screen_.root_depth, band_, window_, stampBits * stampSide, stampSide);
            xcb_create_gc(x_, ink_, band_, 0, nullptr);
        }
        xcb_map_window(x_, window_);
        show();
        if (!areManaged) openOthers(others, areManaged);
    }

    int descriptor() const { return xcb_get_file_descriptor(x_); }

    void move() {
        offset_ = static_cast<std::int16_t>((offset_ + (isNoise_ ? random_() : 2)) % height_);
        show();
    }

    void show() {
        do {
            // The band comes whole in one request, so that no picture holds half a time.
            if (isClock_) drawStamp();
            xcb_copy_area(x_, page_, window_, pen_, 0, offset_, 0, 0, width_, height_);
            if (isClock_) xcb_copy_area(x_, band_, window_, pen_, 0, 0, 0, 0, stampBits * stampSide, stampSide);
            std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        } while (wasExposed());
        if (xcb_connection_has_error(x_) != 0) std::_Exit(0);
    }

private:
    void drawStamp() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const auto micros = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
        for (const bool isSet : {false, true}) {
            std::vector<xcb_rectangle_t> squares;
            for (int bit = 0; bit < stampBits; ++bit) {
                if (((micros >> bit) & 1) == isSet)
                    squares.push_back({static_cast<std::int16_t>(bit * stampSide), 0, stampSide, stampSide});
            }
            const std::uint32_t colour = isSet ? screen_.white_pixel : screen_.black_pixel;
            xcb_change_gc(x_, ink_, XCB_GC_FOREGROUND, &colour);
            xcb_poly_fill_rectangle(x_, band_, ink_, static_cast<std::uint32_t>(squares.size()), squares.data());
        }
    }

    void openOthers(int count, bool areManaged) {
        constexpr char windowClass[] = "scenery\0Scenery";
        const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x_, screen_.root, XCB_CW_EVENT_MASK, &rootEvents);
        xcb_window_t last = XCB_NONE;
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(x_);
            const std::uint32_t values[] = {screen_.white_pixel, !areManaged};
            xcb_create_window(x_, XCB_COPY_FROM_PARENT, window, screen_.root,
                              static_cast<std::int16_t>(i * 37 % width_), static_cast<std::int16_t>(i * 23 % height_),
                              240, 160, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                              XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            const std::string title = "Window " + std::to_string(i);
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            xcb_change_property(x_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof windowClass, windowClass);
            xcb_map_window(x_, window);
            last = window;
        }
        if (count > 0 && areManaged) awaitManaged(last);
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
    }

    /// The window manager takes windows in the order they were mapped, and takes its time over many: a stream
    /// measured meanwhile would measure the manager's work, and a peer measured after it would not.
    void awaitManaged(xcb_window_t last) {
        xcb_intern_atom_reply_t* named =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, false, 16, "_NET_CLIENT_LIST"), nullptr);
        const xcb_atom_t clients = named ? named->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(named);
        const auto isManaged = [&] {
            xcb_get_property_reply_t* list = xcb_get_property_reply(
                x_, xcb_get_property(x_, false, screen_.root, clients, XCB_ATOM_WINDOW, 0, UINT32_MAX / 4), nullptr);
            if (!list) return false;
            const std::span windows(static_cast<const xcb_window_t*>(xcb_get_property_value(list)),
                                    static_cast<std::size_t>(xcb_get_property_value_length(list)) / 4);
            const bool has = std::ranges::find(windows, last) != windows.end();
            std::free(list);
            return has;
        };
        while (!isManaged()) {
            xcb_generic_event_t* event = xcb_wait_for_event(x_);
            if (!event) std::_Exit(1);
            std::free(event);
        }
    }

    bool wasExposed() {
        bool any = false;
        for (; xcb_generic_event_t* event = xcb_poll_for_event(x_); any = true) std::free(event);
        return any;
    }

    void drawNoise() {
        std::vector<std::uint32_t> row(width_);
        for (std::int16_t y = 0; y < pageHeight_; ++y) {
            for (std::uint32_t& pixel : row) pixel = static_cast<std::uint32_t>(random_());
            xcb_put_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, page_, pen_, width_, 1, 0, y, 0, screen_.root_depth,
                          width_ * 4, reinterpret_cast<const std::uint8_t*>(row.data()));
        }
    }

    // In the server's default font, of 6 by 13 pixels: columns of ragged lines.
    void drawText() {
        constexpr std::uint8_t columnLength = 160;
        for (int y = 11; y < pageHeight_ + 13; y += 13) {
            for (int x = 0; x < width_; x += columnLength * 6) {
                std::string line(random_() % 100, ' ');
                for (char& letter : line) letter = random_() % 6 == 0 ? ' ' : static_cast<char>('a' + random_() % 26);
                line.resize(columnLength, ' ');
                xcb_image_text_8(x_, columnLength, page_, pen_, static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y), line.data());
            }
        }
    }

    bool isNoise_;
    bool isClock_;
    xcb_connection_t* x_ = xcb_connect(nullptr, nullptr);
    const xcb_screen_t& screen_ = *xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    std::uint16_t width_ = screen_.width_in_pixels;
    std::uint16_t height_ = screen_.height_in_pixels;
    std::uint16_t pageHeight_ = static_cast<std::uint16_t>(2 * height_);
    xcb_window_t window_ = xcb_generate_id(x_);
    xcb_pixmap_t page_ = xcb_generate_id(x_);
    xcb_gcontext_t pen_ = xcb_generate_id(x_);
    xcb_pixmap_t band_ = xcb_generate_id(x_);
    xcb_gcontext_t ink_ = xcb_generate_id(x_);
    std::int16_t offset_ = 0;
    std::minstd_rand random_;
};

} // namespace
} // namespace tolvi

int main(int argc, char** argv) {
    using namespace tolvi;
    const std::string_view kind = argc > 1 ? argv[1] : "";
    const bool areManaged = argc <= 3 || std::string_view(argv[3]) != "unmanaged";
    Scenery scenery(kind == "noise", kind == "clock", argc > 2 ? std::atoi(argv[2]) : 0, areManaged);
    SerialQueue queue("scenery");
    const ReadWatch exposures(queue, scenery.descriptor(), [&] { scenery.show(); });
    Timer motion(queue);
    LineReader commands(standardInput, 64);
    for (bool isMoving = true; writeLine(standardOutput, "ok") && commands.next(); isMoving = !isMoving) {
        // Faster than any capture, so that each of its pictures differs from the last.
        queue.sync([&] { isMoving ? motion.repeat(1.0s / 120, [&] { scenery.move(); }) : motion.cancel(); });
    }
    std::_Exit(0);
}
