#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi {

enum class PinLength { four = 4, six = 6 };

/// Nothing unless the text is four or six ASCII digits.
std::optional<PinLength> pinLengthOf(std::string_view pin);

namespace SecurityAPI {

struct Reply {
    PinLength pinLength = PinLength::four;
    std::optional<std::string> pin;

    bool operator==(const Reply&) const = default;
};

struct RevokeReply {
    std::int64_t revoked = 0; ///< Sessions.
    PinLength pinLength = PinLength::four;
    std::string pin;

    bool operator==(const RevokeReply&) const = default;
};

std::optional<std::string> url(std::string_view endpoint);
std::optional<HostRequest> setPinLengthRequest(std::string_view endpoint, PinLength length, std::string_view ticket);
std::optional<HostRequest> revokeAllRequest(std::string_view endpoint, std::string_view ticket);

// Both give nothing when the PIN is not of the stated length.
std::optional<Reply> parse(std::string_view data);
std::optional<RevokeReply> parseRevoke(std::string_view data);

} // namespace SecurityAPI
} // namespace tolvi
