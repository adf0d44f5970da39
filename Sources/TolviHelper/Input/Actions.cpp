#include "TolviHelper/Input/Actions.h"

#include "TolviCore/Input/TypingSafety.h"
#include "TolviHelper/Exit.h"

#include <algorithm>
#include <set>

namespace tolvi::Actions {
namespace {

constexpr KeyCode returnKey = 36;
constexpr Seconds doubleClickPause = 30ms;
constexpr Seconds accessibilityWarmUp = 150ms;

Outcome notTrusted(Keyboard& keyboard) {
    return {Status::unavailable, std::string(keyboard.untrustedReason())};
}

Outcome keyboardFailure() {
    return {Status::failed, "keyboard event unavailable"};
}

std::vector<KeyEvent> eventsOf(const std::vector<KeyStep>& steps, bool optionLevel) {
    std::vector<KeyEvent> events;
    events.reserve(steps.size());
    for (const KeyStep& step : steps) {
        EventFlags flags = eventFlags(step.held);
        if (optionLevel) {
            // The level's own key goes down around the key, which the right-hand flag asks for.
            if (step.code == keyCode(HotkeyModifier::alt)) continue;
            if (flags & EventFlag::option) flags |= EventFlag::rightOption;
        }
        events.push_back({step.code, step.down, flags});
    }
    return events;
}

/// An app that starts to describe itself, or that did not answer, is asked once more after a moment.
TypingSafety::Decision typingDecision(Focus& focus) {
    focus.enableAccessibility();
    const TypingSafety::Decision first = TypingSafety::decide(focus.focusState());
    if (first != TypingSafety::Decision::unknownFocus) return first;
    sleepFor(accessibilityWarmUp);
    return TypingSafety::decide(focus.focusState());
}

} // namespace

void finish(const Outcome& outcome) {
    if (!outcome.isDone()) leave(outcome.code, outcome.message);
}

std::optional<LayoutKeySearch::Match> layoutMatch(Keyboard& keyboard, const Hotkey& hotkey) {
    const KeyboardLayout layout = keyboard.layout();
    return LayoutKeySearch::find(hotkey.key, hotkey.modifiers, KeyboardLayout::keyCount,
                                 [&](KeyCode code, LayoutState state) {
                                     const KeyboardLayout::Key& key = layout.keys[code];
                                     if (state.option) return state.shift ? key.optionShifted : key.option;
                                     return state.shift ? key.shifted : key.plain;
                                 });
}

std::optional<KeyPress> resolve(Keyboard& keyboard, const Hotkey& hotkey) {
    if (hotkey.isModifierOnly()) return KeyPress{hotkey.modifiers, std::nullopt};
    const auto ansiCode = Hotkey::ansiKeyCode(hotkey.key);
    if (!ansiCode) return std::nullopt;
    const auto onLayout = hotkey.typesCharacter() ? layoutMatch(keyboard, hotkey) : std::nullopt;
    const auto match = onLayout.value_or(LayoutKeySearch::Match{*ansiCode, {}});
    const bool optionLevel = std::ranges::find(match.extra, HotkeyModifier::alt) != match.extra.end();
    return KeyPress{hotkey.pressModifiers(match.extra), match.code, optionLevel};
}

Outcome post(Keyboard& keyboard, const KeyPress& press, KeyPhase phase, const HotkeyModifiers& alreadyHeld) {
    if (!keyboard.isTrusted()) return notTrusted(keyboard);
    const std::vector<KeyEvent> releases = eventsOf(steps(KeyPhase::up, press, alreadyHeld), press.optionLevel);
    std::vector<KeyEvent> events =
        phase == KeyPhase::up ? releases : eventsOf(steps(KeyPhase::down, press, alreadyHeld), press.optionLevel);
    if (phase == KeyPhase::tap) events.insert(events.end(), releases.begin(), releases.end());
    if (keyboard.post(events)) return {};
    // Whatever went down comes up. One by one, so that a release that fails keeps no other key down.
    for (const KeyEvent& release : releases) static_cast<void>(keyboard.post({&release, 1}));
    return keyboardFailure();
}

Outcome press(Keyboard& keyboard, const Hotkey& hotkey, KeyPhase phase, const HotkeyModifiers& alreadyHeld) {
    if (!keyboard.isTrusted()) return notTrusted(keyboard);
    const auto resolved = resolve(keyboard, hotkey);
    if (!resolved) return {Status::usage, "bad hotkey"};
    return post(keyboard, *resolved, phase, alreadyHeld);
}

Outcome releaseAll(Keyboard& keyboard, const Words& keys) {
    if (!keyboard.isTrusted()) return notTrusted(keyboard);
    std::set<KeyCode> codes{54, 55, 56, 58, 59, 60, 61, 62, 63}; // The modifiers of both hands.
    for (const std::string& name : keys) {
        const Hotkey hotkey{{HotkeyModifier::cmd}, name};
        if (const auto code = Hotkey::ansiKeyCode(name)) codes.insert(*code);
        if (const auto press = resolve(keyboard, hotkey); press && press->code) codes.insert(*press->code);
    }
    bool isPosted = true;
    for (const KeyCode code : codes) {
        if (keyboard.isDown(code)) isPosted &= keyboard.post(code, false, 0);
    }
    return isPosted ? Outcome{} : keyboardFailure();
}

KeyCode keyCodeTyping(Keyboard& keyboard, std::string_view text, KeyCode fallback) {
    const KeyboardLayout layout = keyboard.layout();
    for (const auto level : {&KeyboardLayout::Key::plain, &KeyboardLayout::Key::shifted}) {
        const auto* key = std::ranges::find(layout.keys, text, level);
        if (key != layout.keys.end()) return static_cast<KeyCode>(key - layout.keys.begin());
    }
    return fallback;
}

bool typeChunks(Keyboard& keyboard, std::string_view text) {
    return std::ranges::all_of(TextChunks::split(text), [&](const std::string& chunk) { return keyboard.type(chunk); });
}

Outcome typeText(Keyboard& keyboard, Focus& focus, const TypeTextRequest& request) {
    if (!keyboard.isTrusted()) return notTrusted(keyboard);
    switch (typingDecision(focus)) {
    case TypingSafety::Decision::passwordField: return {Status::passwordField, "password field focused"};
    case TypingSafety::Decision::unknownFocus:
        return {Status::noTextField, "focused element unknown or not a text field"};
    case TypingSafety::Decision::allowed: break;
    }
    if (!typeChunks(keyboard, request.text)) return keyboardFailure();
    return request.enter ? post(keyboard, {{}, returnKey}, KeyPhase::tap) : Outcome{};
}

Outcome click(Keyboard& keyboard, Pointer& pointer, const MouseClickRequest& request, const HotkeyModifiers& held) {
    if (!keyboard.isTrusted()) return notTrusted(keyboard);
    for (const MouseClickRequest::Step& step : request.steps()) {
        if (step.down && step.clickState > 1) sleepFor(doubleClickPause);
        if (!pointer.press(request.button, step.down, step.clickState, eventFlags(held)))
            return {Status::failed, "mouse event unavailable"};
    }
    return {};
}

} // namespace tolvi::Actions
