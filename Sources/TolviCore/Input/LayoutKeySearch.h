#pragma once

#include "TolviCore/Input/Hotkey.h"

#include <functional>

namespace tolvi {

/// The modifiers that change what a key types.
struct LayoutState {
    bool shift = false;
    bool option = false;

    HotkeyModifiers modifiers() const;
};

/// Finds the key that types a character, so that a shortcut follows the user's layout and not the US position.
namespace LayoutKeySearch {

struct Match {
    KeyCode code = 0;
    HotkeyModifiers extra; ///< Needed beyond the hot key's own modifiers.

    bool operator==(const Match&) const = default;
};

/// What a key types in a state; empty for nothing.
using Translate = std::function<std::string(KeyCode, LayoutState)>;

/// Tries the codes below `codeCount`, first in the states that need no modifier beyond the user's own.
std::optional<Match> find(std::string_view character, const HotkeyModifiers& userModifiers, KeyCode codeCount,
                          const Translate& translate);

} // namespace LayoutKeySearch
} // namespace tolvi
