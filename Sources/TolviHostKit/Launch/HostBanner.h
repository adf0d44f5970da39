#pragma once

#include "TolviHostKit/API/SecurityAPI.h"

namespace tolvi {

/// What the host announces on its standard output: the lines "open: <address>" and "PIN: <digits>".
struct HostBanner {
    /// Output without a line end is not kept beyond this many characters.
    static constexpr std::size_t pendingMax = 4096;

    std::string endpoint;
    std::string pin;
    std::string pending;

    bool isReady() const { return !endpoint.empty() && !pin.empty(); }
    std::optional<PinLength> pinLength() const { return pinLengthOf(pin); }

    /// True when the endpoint or the PIN changed.
    bool feed(std::string_view chunk);
    /// False for a PIN that is malformed or the same.
    bool update(std::string_view newPin);
    void reset() { *this = {}; }

    bool operator==(const HostBanner&) const = default;

private:
    bool apply(std::string_view line);
};

/// Turns the host's output into whole lines that can be echoed without showing the PIN. It ends lines where
/// `HostBanner` does, so that no line counts as the PIN there and passes here.
class BannerRedactor {
public:
    /// The text to echo now.
    std::string feed(std::string_view chunk);

    bool operator==(const BannerRedactor&) const = default;

private:
    std::string pending_;
    bool isDropping_ = false; ///< The head of this line was discarded, and its tail may be the digits.
};

} // namespace tolvi
