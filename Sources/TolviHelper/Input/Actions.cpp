#include "TolviHelper/Input/Actions.h"

#include "TolviHelper/Exit.h"

namespace tolvi::Actions {
namespace {

Outcome notTrusted() {
    return {Status::unavailable, "accessibility permission required"};
}

Outcome keyboardFailure() {
    return {Status::failed, "keyboard event unavailable"};
}

bool postStep(Keyboard& keyboard, const KeyStep& step) {
    return keyboard.post(step.code, step.down, eventFlags(step.held));
}

} // namespace

void finish(const Outcome& outcome) {
    if (!outcome.isDone()) leave(outcome.code, outcome.message);
}

std::optional<LayoutKeySearch::Match> layoutMatch(Keyboard& keyboard, const Hotkey& hotkey) {
    const KeyboardLayout layout = keyboard.layout();
    return LayoutKeySearch::find(hotkey.key, hotkey.modifiers, KeyboardLayout::keyCount,
                                 [&](KeyCode code, LayoutState state) {
                                     return state.shift ? layout.keys[code].shifted : layout.keys[code].plain;
                                 });
}

std::optional<KeyPress> resolve(Keyboard& keyboard, const Hotkey& hotkey) {
    if (hotkey.isModifierOnly()) return KeyPress{hotkey.modifiers, std::nullopt};
    const auto ansiCode = Hotkey::ansiKeyCode(hotkey.key);
    if (!ansiCode) return std::nullopt;
    const auto onLayout = hotkey.typesCharacter() ? layoutMatch(keyboard, hotkey) : std::nullopt;
    const auto match = onLayout.value_or(LayoutKeySearch::Match{*ansiCode, {}});
    return KeyPress{hotkey.pressModifiers(match.extra), match.code};
}

Outcome post(Keyboard& keyboard, const KeyPress& press, KeyPhase phase, const HotkeyModifiers& alreadyHeld) {
    if (!keyboard.isTrusted()) return notTrusted();
    bool isPosted = true;
    if (phase != KeyPhase::up) {
        // Stops at the first failure: the key without its modifier would be another command.
        for (const KeyStep& step : steps(KeyPhase::down, press, alreadyHeld))
            isPosted = isPosted && postStep(keyboard, step);
    }
    if (phase != KeyPhase::down || !isPosted) {
        for (const KeyStep& step : steps(KeyPhase::up, press, alreadyHeld)) isPosted &= postStep(keyboard, step);
    }
    return isPosted ? Outcome{} : keyboardFailure();
}

Outcome press(Keyboard& keyboard, const Hotkey& hotkey, KeyPhase phase, const HotkeyModifiers& alreadyHeld) {
    if (!keyboard.isTrusted()) return notTrusted();
    const auto resolved = resolve(keyboard, hotkey);
    if (!resolved) return {Status::usage, "bad hotkey"};
    return post(keyboard, *resolved, phase, alreadyHeld);
}

} // namespace tolvi::Actions
