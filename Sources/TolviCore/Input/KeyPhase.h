#pragma once

#include "TolviCore/Input/Hotkey.h"

namespace tolvi {

enum class KeyPhase { tap, down, up };

/// A hot key resolved on a keyboard layout.
struct KeyPress {
    HotkeyModifiers modifiers;
    std::optional<KeyCode> code; ///< Absent when only modifiers are pressed.
    /// The layout gives the character at the Option level, so the `alt` it added picks that level. A desktop where the
    /// level has a key of its own, AltGr, presses that key around the key itself instead of Alt.
    bool optionLevel = false;

    bool operator==(const KeyPress&) const = default;
};

/// One keyboard event.
struct KeyStep {
    KeyCode code = 0;
    bool down = false;
    HotkeyModifiers held; ///< A modifier's own press carries it already, its own release no longer.

    bool operator==(const KeyStep&) const = default;
};

/// Modifiers go down in their order, then the key; all come up in reverse. Those that other presses hold are neither
/// pressed nor released, but are in effect throughout.
std::vector<KeyStep> steps(KeyPhase phase, const KeyPress& press, const HotkeyModifiers& alreadyHeld);

} // namespace tolvi
