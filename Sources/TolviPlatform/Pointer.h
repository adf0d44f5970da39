#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Keyboard.h"

#include <optional>

namespace tolvi {

enum class MouseButton { left, right, middle };

/// A two-finger gesture of a touchpad.
enum class PointerGesture { magnify, rotate };
/// The phases of a gesture and of a phased scroll.
enum class GesturePhase { began, changed, ended, cancelled };

/// What the desktop's pointer carries beyond moves, presses and plain scrolls.
struct PointerFeatures {
    bool magnify = false;
    bool rotate = false;
    bool scrollPhases = false;
    bool middleButton = false;
};

/// The desktop's pointer. Any thread may call it. An action gives false when it did not reach the desktop; those with
/// `flags` happen under exactly these modifiers, or under those that are down when there are none.
class Pointer {
public:
    static constexpr Seconds doubleClickInterval = 400ms;

    virtual ~Pointer() = default;

    virtual std::optional<Point> position() = 0;
    /// Whoever holds it.
    virtual bool isDown(MouseButton button) = 0;

    /// Puts the pointer somewhere without counting as input.
    [[nodiscard]] virtual bool warp(Point point) = 0;
    /// A drag, while a button is held.
    [[nodiscard]] virtual bool move(Point point) = 0;
    /// `clickCount` is 2 in the second click of a double click. A desktop may count for itself instead.
    [[nodiscard]] virtual bool press(MouseButton button, bool down, int clickCount,
                                     std::optional<EventFlags> flags) = 0;
    /// In pixels by which the content moves: positive is to the right and down, which shows what lies left and above.
    [[nodiscard]] virtual bool scroll(double dx, double dy, std::optional<EventFlags> flags) = 0;

    virtual PointerFeatures features() = 0;
    /// A step of a gesture at `point`. When `changed`, `value` is the change of magnification (1 doubles the size) or
    /// the rotation in degrees, counterclockwise; at the other phases it is 0. A desktop that has no event for a step
    /// posts nothing for it, and for a gesture that it lacks nothing at all.
    [[nodiscard]] virtual bool gesture(PointerGesture gesture, GesturePhase phase, double value, Point point,
                                       EventFlags flags) = 0;
    /// Opens or closes the bracket that holds the steps of one or both gestures.
    [[nodiscard]] virtual bool bracket(bool begin, Point point, EventFlags flags) = 0;
};

} // namespace tolvi
