#pragma once

#include "TolviScreen/Input/InputRecord.h"

#include <variant>

namespace tolvi {

/// Limits how many records a second may act: `burst` at once, then `rate` a second.
struct TokenBucket {
    double rate = 0;
    double burst = 0;
    double tokens = 0;
    std::optional<double> last; ///< The clock at the previous take.

    TokenBucket(double rate, double burst) : rate(rate), burst(burst), tokens(burst) {}

    /// `now` in seconds. A clock that goes back adds nothing.
    [[nodiscard]] bool take(double n, double now);
};

struct InputVerdict {
    struct Allow {
        bool stripModifiers = false; ///< The events it makes carry no modifiers.
        bool operator==(const Allow&) const = default;
    };
    struct Refuse {
        std::string reason; ///< "secure", "protected" or "not-held".
        bool operator==(const Refuse&) const = default;
    };

    std::variant<Allow, Refuse> value;

    static InputVerdict allow(bool stripModifiers) { return {Allow{stripModifiers}}; }
    static InputVerdict refuse(std::string reason) { return {Refuse{std::move(reason)}}; }
    const Refuse* refused() const { return std::get_if<Refuse>(&value); }

    bool operator==(const InputVerdict&) const = default;
};

/// Whether a record may act while the user enters a secret, a protected window lies under it or has the keyboard, or
/// the system asks for a password. What only lets go of something held always may.
namespace InputSafety {

struct Facts {
    bool secureInput = false;
    bool protectedUnderPoint = false;
    bool authPromptOnScreen = false;
    bool holdsButton = false; ///< One that this record could release.
    bool holdsKey = false;    ///< The one that this record names.
    bool gestureOpen = false; ///< One that this record could end.
    /// The window that takes the keyboard is private, so no key may reach it: a shortcut could copy a secret.
    bool privateKeyboard = false;

    bool operator==(const Facts&) const = default;
};

bool isRelease(const InputRecord& record, bool holdsButton, bool holdsKey, bool gestureOpen);
InputVerdict decide(const InputRecord& record, const Facts& facts);

} // namespace InputSafety
} // namespace tolvi
