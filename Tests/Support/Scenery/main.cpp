// Fills the screen with something for an encoder to work on: a page of "text" that scrolls, or "noise" that jumps.
// It starts at rest. Each line on standard input starts or stops it, and is answered with a line, as is the start.

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"

#include <random>

#include <xcb/xcb.h>

namespace tolvi {
namespace {

class Scenery {
public:
    explicit Scenery(bool isNoise) : isNoise_(isNoise) {
        const std::uint32_t windowValues[] = {true, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, screen_.root, 0, 0, width_, height_, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, windowValues);
        xcb_create_pixmap(x_, screen_.root_depth, page_, window_, width_, pageHeight_);
        const std::uint32_t penValues[] = {0x203040, 0xF4F0E8, false};
        xcb_create_gc(x_, pen_, page_, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_GRAPHICS_EXPOSURES, penValues);
        isNoise ? drawNoise() : drawText();
        xcb_map_window(x_, window_);
        show();
    }

    int descriptor() const { return xcb_get_file_descriptor(x_); }

    void move() {
        offset_ = static_cast<std::int16_t>((offset_ + (isNoise_ ? random_() : 2)) % height_);
        show();
    }

    void show() {
        do {
            xcb_copy_area(x_, page_, window_, pen_, 0, offset_, 0, 0, width_, height_);
            std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        } while (wasExposed());
        if (xcb_connection_has_error(x_) != 0) std::_Exit(0);
    }

private:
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
    xcb_connection_t* x_ = xcb_connect(nullptr, nullptr);
    const xcb_screen_t& screen_ = *xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
    std::uint16_t width_ = screen_.width_in_pixels;
    std::uint16_t height_ = screen_.height_in_pixels;
    std::uint16_t pageHeight_ = static_cast<std::uint16_t>(2 * height_);
    xcb_window_t window_ = xcb_generate_id(x_);
    xcb_pixmap_t page_ = xcb_generate_id(x_);
    xcb_gcontext_t pen_ = xcb_generate_id(x_);
    std::int16_t offset_ = 0;
    std::minstd_rand random_;
};

} // namespace
} // namespace tolvi

int main(int argc, char** argv) {
    using namespace tolvi;
    Scenery scenery(argc > 1 && argv[1] == std::string_view("noise"));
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
