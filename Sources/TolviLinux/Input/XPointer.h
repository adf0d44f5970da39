#pragma once

#include "TolviLinux/Input/XInjector.h"
#include "TolviPlatform/Pointer.h"

namespace tolvi {

class XPointer final : public Pointer {
public:
    explicit XPointer(XInjector& injector) : injector_(injector), x_(injector.connection()) {}

    std::optional<Point> position() override;
    bool isDown(MouseButton button) override;
    bool warp(Point point) override;
    bool move(Point point) override;
    bool press(MouseButton button, bool down, int clickCount, std::optional<EventFlags> flags) override;
    bool scroll(double dx, double dy, std::optional<EventFlags> flags) override;
    PointerFeatures features() override;
    bool gesture(PointerGesture gesture, GesturePhase phase, double value, Point point, EventFlags flags) override;
    bool bracket(bool begin, Point point, EventFlags flags) override;

private:
    xcb_point_t toRoot(Point point);
    /// Under the injector's lock.
    void underModifiers(std::optional<EventFlags> flags, const std::function<void()>& events);
    /// Adds to an axis, and clicks the wheel for each whole step that has come together.
    void turnWheel(double& pending, double pixels, std::uint8_t positiveButton, std::uint8_t negativeButton);

    XInjector& injector_;
    XConnection& x_;
    Point pendingScroll_; ///< Under the injector's lock.
};

} // namespace tolvi
