#pragma once

#include "TolviCore/Touchpad/ClickCounter.h"
#include "TolviCore/Touchpad/FocusTracker.h"
#include "TolviCore/Touchpad/InputMessage.h"
#include "TolviHelper/OutputLines.h"
#include "TolviPlatform/DesktopShell.h"
#include "TolviPlatform/Displays.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/Pointer.h"

#include <map>

namespace tolvi {

/// The phone as touchpad and keyboard. It types only into the focus that the phone knows of, and never while the
/// desktop's own user holds Control, Option or Command.
class Touchpad {
public:
    struct Ports {
        Keyboard& keyboard;
        Pointer& pointer;
        Focus& focus;
        Displays& displays;
        DesktopShell& shell;
    };

    explicit Touchpad(const Ports& ports) : ports_(ports) {}

    /// Serves until the input ends or falls silent, the output closes or a termination signal comes.
    [[noreturn]] void run();

private:
    void handle(const InputMessage::Move& move);
    void handle(const InputMessage::Scroll& scroll);
    void handle(const InputMessage::Zoom& zoom);
    void handle(const InputMessage::Button& button);
    void handle(const InputMessage::Text& text);
    void handle(const InputMessage::Key& key);
    void handle(Gesture gesture);
    void handle(InputMessage::Request request);

    Point clamp(Point point);
    void releaseButtons();
    void tap(KeyCode code, EventFlags downFlags, EventFlags upFlags);

    /// Tells the phone when it refuses; lets go of the buttons when it agrees.
    bool prepareTyping(const std::string& target);
    bool userHoldsModifier();
    void pollFocus(const FocusSnapshot& snapshot);

    void write(const Json& line);
    [[noreturn]] void end();

    static constexpr double clickSlop = 4;

    Ports ports_;
    std::map<MouseButton, int> held_; ///< The click count of each button that is down.
    ClickCounter clicks_{Pointer::doubleClickInterval, clickSlop};
    GestureDebounce gestureDebounce_{350ms};
    FocusTracker focus_;
    Seconds polledAt_{};
    std::optional<OutputLines> output_;
};

} // namespace tolvi
