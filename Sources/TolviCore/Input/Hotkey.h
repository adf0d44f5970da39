#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Keyboard.h"

#include <optional>
#include <string_view>

namespace tolvi {

enum class HotkeyModifier { cmd, ctrl, alt, shift, fn };

/// In the order in which they are pressed.
using HotkeyModifiers = std::vector<HotkeyModifier>;

/// Takes a lower-case word; "win" and "option" are other names of `cmd` and `alt`.
std::optional<HotkeyModifier> parseHotkeyModifier(std::string_view word);
std::string_view rawValue(HotkeyModifier modifier);
/// The left-hand key.
KeyCode keyCode(HotkeyModifier modifier);
EventFlags eventFlags(const HotkeyModifiers& modifiers);

/// The modifiers that are not among `others`, in their order.
HotkeyModifiers without(HotkeyModifiers modifiers, const HotkeyModifiers& others);

/// A key press as the phone asks for it, such as ["cmd","shift","t"].
struct Hotkey {
    static constexpr std::size_t maxModifiers = 4;
    static constexpr std::string_view gameFlag = "game";

    HotkeyModifiers modifiers;
    std::string key;   ///< Lower case; empty when only modifiers are pressed.
    bool game = false; ///< A game may press a bare letter, or modifiers alone.

    /// The JSON form, optionally followed by the word "game".
    static std::optional<Hotkey> parse(Arguments arguments);
    static std::optional<Hotkey> parseJson(std::string_view json, bool game);
    static std::optional<Hotkey> parseWords(Words words, bool game);

    /// The key's position on the US keyboard; nothing for a word that names no key.
    static std::optional<KeyCode> ansiKeyCode(std::string_view name);

    /// Letters, digits and punctuation, whose position depends on the layout.
    bool typesCharacter() const { return key.size() == 1; }
    bool isModifierOnly() const { return key.empty(); }

    /// Adds the modifiers that the layout needs for the character. A game's bare key gets none.
    HotkeyModifiers pressModifiers(const HotkeyModifiers& layoutExtra) const;

    bool operator==(const Hotkey&) const = default;
};

} // namespace tolvi
