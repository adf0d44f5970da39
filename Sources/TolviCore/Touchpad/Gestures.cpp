#include "TolviCore/Touchpad/Gestures.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"

namespace tolvi {
namespace {

using SymbolicHotKeys::HotKey;

constexpr EventFlags realModifiers = EventFlag::shift | EventFlag::control | EventFlag::option | EventFlag::command;
constexpr EventFlags arrowFlags = EventFlag::function | EventFlag::numericPad;
constexpr KeyCode arrowKeys[] = {123, 124, 125, 126};
constexpr KeyCode functionKeys[] = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                    103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

std::optional<HotKey> defaultFor(int id) {
    switch (id) {
    case SymbolicHotKeys::missionControl: return HotKey{126, EventFlag::control | arrowFlags};
    case SymbolicHotKeys::appWindows: return HotKey{125, EventFlag::control | arrowFlags};
    case SymbolicHotKeys::showDesktop: return HotKey{103, EventFlag::function};
    case SymbolicHotKeys::spotlight: return HotKey{49, EventFlag::command};
    case SymbolicHotKeys::spaceLeft: return HotKey{123, EventFlag::control | arrowFlags};
    case SymbolicHotKeys::spaceRight: return HotKey{124, EventFlag::control | arrowFlags};
    default: return std::nullopt;
    }
}

std::optional<std::int64_t> integerOf(const Json& value) {
    if (const auto flag = value.boolean()) return *flag ? 1 : 0;
    if (const auto number = value.number()) return value.integer().value_or(clampedCast<std::int64_t>(*number));
    return std::nullopt;
}

std::optional<HotKey> checked(std::int64_t code, std::int64_t flags) {
    if (code < 0 || code >= KeyboardLayout::keyCount || flags < 0) return std::nullopt;
    if (!(flags & realModifiers) && !contains(functionKeys, code)) return std::nullopt;
    return HotKey{static_cast<KeyCode>(code),
                  (flags & (realModifiers | arrowFlags)) | (contains(arrowKeys, code) ? arrowFlags : 0)};
}

} // namespace

std::optional<Gesture> parseGesture(std::string_view name) {
    if (name == "mission-control") return Gesture::missionControl;
    if (name == "app-windows") return Gesture::appWindows;
    if (name == "space-next") return Gesture::spaceNext;
    if (name == "space-previous") return Gesture::spacePrevious;
    if (name == "show-desktop") return Gesture::showDesktop;
    if (name == "apps") return Gesture::apps;
    if (name == "look-up") return Gesture::lookUp;
    if (name == "notification-center") return Gesture::notificationCenter;
    return std::nullopt;
}

std::optional<HotKey> SymbolicHotKeys::resolve(int id, const Json& table) {
    const Json& entry = table[std::to_string(id)];
    const auto enabled = integerOf(entry["enabled"]);
    if (enabled == 0) return std::nullopt;

    const Json::Array& parameters = entry["value"]["parameters"].items();
    const auto isInteger = [](const Json& value) { return integerOf(value).has_value(); };
    if (parameters.size() != 3 || !std::ranges::all_of(parameters, isInteger)) return defaultFor(id);
    if (entry["value"]["type"] != "standard" || (id == lookUp && enabled != 1)) return std::nullopt;
    return checked(*integerOf(parameters[1]), *integerOf(parameters[2]));
}

GesturePlan::Action GesturePlan::action(Gesture gesture, const Json& hotKeys,
                                        const std::function<bool(const std::string&)>& exists) {
    using Choice = std::optional<Action>;
    const auto key = [&](int id) -> Choice { return SymbolicHotKeys::resolve(id, hotKeys); };
    const auto app = [&](const std::string& name, Words arguments = {}) -> Choice {
        const std::string path = "/System/Applications/" + name + ".app";
        return exists(path) ? Choice(Open{path, std::move(arguments)}) : std::nullopt;
    };
    const auto firstOf = [](std::initializer_list<Choice> choices) -> Action {
        for (const Choice& choice : choices) {
            if (choice) return *choice;
        }
        return Fallback::none;
    };

    using namespace SymbolicHotKeys;
    switch (gesture) {
    case Gesture::missionControl: return firstOf({key(missionControl), app("Mission Control")});
    case Gesture::appWindows: return firstOf({key(appWindows), app("Mission Control", {"2"})});
    case Gesture::showDesktop: return firstOf({key(showDesktop), app("Mission Control", {"1"})});
    case Gesture::spaceNext: return firstOf({key(spaceRight)});
    case Gesture::spacePrevious: return firstOf({key(spaceLeft)});
    case Gesture::lookUp: return firstOf({key(lookUp)});
    case Gesture::apps:
        return firstOf({app("Apps"), app("Launchpad"), key(launchpad), key(spotlight), Open{"/Applications"}});
    case Gesture::notificationCenter: return firstOf({key(notificationCenter), Fallback::pressClock});
    }
    return Fallback::none;
}

bool GestureDebounce::accept(Seconds time) {
    if (last_ && time - *last_ < interval_) return false;
    last_ = time;
    return true;
}

} // namespace tolvi
