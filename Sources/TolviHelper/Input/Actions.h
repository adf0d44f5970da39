#pragma once

#include "TolviCore/Input/KeyPhase.h"
#include "TolviCore/Input/LayoutKeySearch.h"
#include "TolviCore/Status.h"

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

} // namespace tolvi::Actions
