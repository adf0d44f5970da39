#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Keyboard.h"

#include <optional>

namespace tolvi {

enum class MouseButton { left, right, middle };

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
};

} // namespace tolvi
