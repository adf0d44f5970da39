#pragma once

#include "TolviPlatform/Focus.h"

/// Text is typed only into an element that is known to take text, and never into a password field.
namespace tolvi::TypingSafety {

enum class Decision { allowed, passwordField, unknownFocus };

Decision decide(bool secureInput, const std::optional<FocusedElement>& focus);
/// A focus that is not known takes no text, and is no password field either.
Decision decide(const FocusState& focus);

struct Flags {
    bool editable = false;
    bool password = false;

    bool operator==(const Flags&) const = default;
};

/// What the phone is told about the focus.
Flags focusFlags(bool secureInput, const std::optional<FocusedElement>& focus);

} // namespace tolvi::TypingSafety
