#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"
#include "TolviPlatform/Keyboard.h"

#include <functional>

namespace tolvi {

/// The phone's gesture bar. A gesture is performed by the shortcut that the user has bound to the feature.
enum class Gesture {
    missionControl,
    appWindows,
    spaceNext,
    spacePrevious,
    showDesktop,
    apps,
    lookUp,
    notificationCenter
};

std::optional<Gesture> parseGesture(std::string_view name);

/// The user's table of system shortcuts, keyed by these ids in decimal. An entry reads
/// {"enabled": 1, "value": {"type": "standard", "parameters": [character, key code, flags]}}.
namespace SymbolicHotKeys {

inline constexpr int missionControl = 32;
inline constexpr int appWindows = 33;
inline constexpr int showDesktop = 36;
inline constexpr int spotlight = 64;
inline constexpr int lookUp = 70;
inline constexpr int spaceLeft = 79;
inline constexpr int spaceRight = 81;
inline constexpr int launchpad = 160;
inline constexpr int notificationCenter = 163;

struct HotKey {
    KeyCode keyCode = 0;
    EventFlags flags = 0;

    /// The release carries no modifiers.
    EventFlags keyUpFlags() const { return flags & (EventFlag::function | EventFlag::numericPad); }
    bool operator==(const HotKey&) const = default;
};

/// The system's default where the table has no usable entry; nothing for a shortcut that is switched off, or that
/// would press a bare key.
std::optional<HotKey> resolve(int id, const Json& table);

} // namespace SymbolicHotKeys

namespace GesturePlan {

struct Open {
    std::string path;
    Words arguments;
    bool operator==(const Open&) const = default;
};
enum class Fallback { pressClock, none };
using Action = std::variant<SymbolicHotKeys::HotKey, Open, Fallback>;

Action action(Gesture gesture, const Json& hotKeys, const std::function<bool(const std::string& path)>& exists);

} // namespace GesturePlan

class GestureDebounce {
public:
    explicit GestureDebounce(Seconds interval) : interval_(interval) {}

    /// A refused gesture does not prolong the pause.
    bool accept(Seconds time);

private:
    Seconds interval_;
    std::optional<Seconds> last_;
};

} // namespace tolvi
