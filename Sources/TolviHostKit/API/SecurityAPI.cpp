#include "TolviHostKit/API/SecurityAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Wire/HostCall.h"

#include <algorithm>

namespace tolvi {
namespace {

std::optional<PinLength> pinLengthOfCount(std::optional<std::int64_t> digits) {
    if (digits == 4) return PinLength::four;
    if (digits == 6) return PinLength::six;
    return std::nullopt;
}

std::optional<SecurityAPI::Reply> securityState(const Json& wire) {
    const auto length = pinLengthOfCount(wire["pinLength"].wholeNumber());
    const auto pin = wire["pin"].string();
    if (!length || (!wire["pin"].isNull() && pinLengthOf(pin.value_or("")) != length)) return std::nullopt;
    return SecurityAPI::Reply{*length, pin};
}

} // namespace

std::optional<PinLength> pinLengthOf(std::string_view pin) {
    return std::ranges::all_of(pin, Ascii::isDigit) ? pinLengthOfCount(std::ssize(pin)) : std::nullopt;
}

namespace SecurityAPI {

std::optional<std::string> url(std::string_view endpoint) {
    return HostEndpoint::url(endpoint, "/api/security");
}

std::optional<HostRequest> setPinLengthRequest(std::string_view endpoint, PinLength length, std::string_view ticket) {
    const Json body = Json::object({{"pinLength", static_cast<int>(length)}});
    return HostCall{.method = "PUT", .url = url(endpoint), .body = body}.request(ticket);
}

std::optional<HostRequest> revokeAllRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/sessions/revoke-all", Json::object(), ticket);
}

std::optional<Reply> parse(std::string_view data) {
    return securityState(Json::parse(data).value_or(Json()));
}

std::optional<RevokeReply> parseRevoke(std::string_view data) {
    const Json wire = Json::parse(data).value_or(Json());
    const auto state = securityState(wire);
    const std::int64_t revoked = wire["revoked"].wholeNumber().value_or(-1);
    if (!state || !state->pin || revoked < 0) return std::nullopt;
    return RevokeReply{revoked, state->pinLength, *state->pin};
}

} // namespace SecurityAPI
} // namespace tolvi
