#include "TolviLinux/Input/XPointer.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/X11/XOrigin.h"

namespace tolvi {
namespace {

/// Toolkits scroll about three lines of text for one click of the wheel.
constexpr double pixelsPerClick = 40;
/// The desktop zooms by Control and the wheel: this many pixels of it for a doubling.
constexpr double magnifyPixels = 400;

enum WheelButton : std::uint8_t { wheelUp = 4, wheelDown, wheelLeft, wheelRight };

std::uint8_t xButton(MouseButton button) {
    return button == MouseButton::left ? 1 : button == MouseButton::middle ? 2 : 3;
}

} // namespace

std::optional<Point> XPointer::position() {
    const auto state = x_.reply(xcb_query_pointer_reply, xcb_query_pointer(x_.get(), x_.root()));
    if (!state) return std::nullopt;
    const Point origin = desktopOrigin(x_);
    return Point{state->root_x - origin.x, state->root_y - origin.y};
}

bool XPointer::isDown(MouseButton button) {
    return injector_.state() & XCB_BUTTON_MASK_1 << (xButton(button) - 1);
}

bool XPointer::warp(Point point) {
    const xcb_point_t target = toRoot(point);
    return x_.succeeded(xcb_warp_pointer_checked(x_.get(), XCB_NONE, x_.root(), 0, 0, 0, 0, target.x, target.y));
}

bool XPointer::move(Point point) {
    return injector_.inject([&] { injector_.motion(toRoot(point)); });
}

bool XPointer::press(MouseButton button, bool down, int, std::optional<EventFlags> flags) {
    return injector_.inject([&] { underModifiers(flags, [&] { injector_.button(xButton(button), down); }); });
}

bool XPointer::scroll(double dx, double dy, std::optional<EventFlags> flags) {
    return injector_.inject([&] {
        underModifiers(flags, [&] {
            turnWheel(pendingScroll_.y, dy, wheelUp, wheelDown);
            turnWheel(pendingScroll_.x, dx, wheelLeft, wheelRight);
        });
    });
}

PointerFeatures XPointer::features() {
    // X has no rotation, and a phased scroll is plain wheel turns.
    return {.magnify = true, .rotate = false, .scrollPhases = false, .middleButton = true};
}

bool XPointer::gesture(PointerGesture gesture, GesturePhase phase, double value, Point point, EventFlags flags) {
    // Only a change has an event here: the wheel, under Control.
    if (gesture != PointerGesture::magnify || phase != GesturePhase::changed) return true;
    return move(point) && scroll(0, value * magnifyPixels, flags | EventFlag::control);
}

bool XPointer::bracket(bool, Point, EventFlags) {
    return true;
}

xcb_point_t XPointer::toRoot(Point point) {
    const Point origin = desktopOrigin(x_);
    return {clampedCast<std::int16_t>(std::floor(point.x + origin.x)),
            clampedCast<std::int16_t>(std::floor(point.y + origin.y))};
}

void XPointer::underModifiers(std::optional<EventFlags> flags, const std::function<void()>& events) {
    if (!flags) return events();
    injector_.underModifiers(KeyTable::xModifiers(*flags), events);
}

void XPointer::turnWheel(double& pending, double pixels, std::uint8_t positiveButton, std::uint8_t negativeButton) {
    if (pending * pixels < 0) pending = 0;
    pending += pixels;
    const std::uint8_t button = pending > 0 ? positiveButton : negativeButton;
    for (int clicks = clampedCast<std::uint8_t>(std::abs(pending) / pixelsPerClick); clicks > 0; --clicks) {
        injector_.button(button, true);
        injector_.button(button, false);
    }
    pending = std::fmod(pending, pixelsPerClick);
}

} // namespace tolvi
