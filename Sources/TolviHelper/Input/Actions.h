#pragma once

#include "TolviCore/Input/ActionPayloads.h"
#include "TolviCore/Input/KeyPhase.h"
#include "TolviCore/Input/LayoutKeySearch.h"
#include "TolviCore/Status.h"
#include "TolviPlatform/Focus.h"

/// The input operations behind both the one-shot verbs and the input daemon.
namespace tolvi::Actions {

struct [[nodiscard]] Outcome {
    int code = Status::done;
    std::string message;

    bool isDone() const { return code == Status::done; }
    bool operator==(const Outcome&) const = default;
};

/// Returns on success; any other outcome ends the verb.
void finish(const Outcome& outcome);

std::optional<LayoutKeySearch::Match> layoutMatch(Keyboard& keyboard, const Hotkey& hotkey);
/// The press that produces the hot key on the current layout, or else at the key's US position.
std::optional<KeyPress> resolve(Keyboard& keyboard, const Hotkey& hotkey);

/// A press that fails halfway is taken back, so nothing stays down unrecorded.
Outcome post(Keyboard& keyboard, const KeyPress& press, KeyPhase phase, const HotkeyModifiers& alreadyHeld = {});
/// Resolves and posts.
Outcome press(Keyboard& keyboard, const Hotkey& hotkey, KeyPhase phase, const HotkeyModifiers& alreadyHeld = {});

/// Lifts the modifiers and the named keys that are down, whoever pressed them.
Outcome releaseAll(Keyboard& keyboard, const Words& keys);

/// The key that types `text` on the current layout, by itself or else with Shift.
KeyCode keyCodeTyping(Keyboard& keyboard, std::string_view text, KeyCode fallback);
/// Types with no look at the focus.
[[nodiscard]] bool typeChunks(Keyboard& keyboard, std::string_view text);
/// Types only into a text element that is no password field.
Outcome typeText(Keyboard& keyboard, Focus& focus, const TypeTextRequest& request);

/// Clicks where the pointer is.
Outcome click(Keyboard& keyboard, Pointer& pointer, const MouseClickRequest& request, const HotkeyModifiers& held = {});

} // namespace tolvi::Actions
