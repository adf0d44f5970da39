#include "TolviHostKit/Studio/StudioTicket.h"

#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"

#include <fmt/core.h>

namespace tolvi::StudioTicket {
namespace {

constexpr std::size_t nonceBytes = 16;

std::string base36(std::uint64_t value) {
    std::array<char, 16> digits{};
    return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value, 36).ptr};
}

} // namespace

std::string mint(std::string_view secret, Seconds now, std::optional<std::string> nonce,
                 const SecureRandom::Source& random) {
    const std::string time36 = base36(clampedCast<std::uint64_t>(now.count() * 1000));
    if (!nonce) nonce = Base64::encode(SecureRandom::bytes(nonceBytes, random), Base64::Form::urlUnpadded);
    return fmt::format("{}.{}.{}", time36, *nonce, mac(secret, time36, *nonce));
}

std::string mac(std::string_view secret, std::string_view time36, std::string_view nonce) {
    const std::string message = fmt::format("{}|{}|{}", prefix, time36, nonce);
    return Base64::encode(Crypto::hmacSha256(asBytes(secret), asBytes(message)), Base64::Form::urlUnpadded);
}

void authorize(HostRequest& request, std::string_view ticket) {
    if (ticket.empty()) return;
    std::erase_if(request.headers, [](const auto& field) { return field.first == header; });
    request.headers.emplace_back(header, ticket);
}

} // namespace tolvi::StudioTicket
