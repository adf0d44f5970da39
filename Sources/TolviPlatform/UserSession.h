#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/Subscription.h"

#include <functional>
#include <optional>

namespace tolvi {

/// Raw, because callers differ in what they make of a fact that is not known.
struct SessionFacts {
    std::optional<bool> screenIsLocked;
    std::optional<bool> isOnConsole;
};

enum class SessionEvent { screenLocked, willSleep, displaysSlept, leftConsole };

/// The time since the last input of each kind, injected input included; nothing when it is not known.
struct IdleTimes {
    std::optional<Seconds> keyboard;
    std::optional<Seconds> pointer;
};

/// One use of the desktop's keyboard or pointer.
struct LocalInput {
    enum class Kind { key, button, scroll, move };
    Kind kind = Kind::key;
    double dx = 0; ///< Of a move, in points.
    double dy = 0;
};

/// The user's login at this desktop. Any thread may call it.
class UserSession {
public:
    virtual ~UserSession() = default;

    /// Nothing when there is no desktop.
    virtual std::optional<SessionFacts> facts() = 0;
    /// Is in force when it returns. One change can be told more than once.
    [[nodiscard]] virtual Subscription watch(std::function<void(SessionEvent)> callback) = 0;

    virtual IdleTimes idleTimes() = 0;
    /// Tells of each use of the keyboard and pointer that this process did not post, as it happens. Empty when the
    /// desktop cannot tell.
    [[nodiscard]] virtual Subscription watchLocalInput(std::function<void(const LocalInput&)> callback) = 0;
    virtual bool isDisplayAsleep() = 0;
    /// Wakes the display, as a touch of the mouse would.
    [[nodiscard]] virtual bool declareUserActivity() = 0;
    /// Keeps the display from idling to sleep until this process ends.
    virtual void keepDisplayAwake(std::string_view reason) = 0;
};

} // namespace tolvi
