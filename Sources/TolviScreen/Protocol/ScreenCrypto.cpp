#include "TolviScreen/Protocol/ScreenCrypto.h"

#include "TolviBase/Values/Text.h"

#include <cmath>

namespace tolvi::ScreenCrypto {
namespace {

/// Only texts, and whole numbers that every peer's floating point holds exactly, have one form on all of them.
std::string fieldText(const Json& value) {
    constexpr double exactBelow = 9e15;
    if (auto text = value.string()) return std::move(*text);
    const auto number = value.number();
    if (!number || std::trunc(*number) != *number || std::abs(*number) >= exactBelow) return {};
    return std::to_string(static_cast<std::int64_t>(*number));
}

} // namespace

std::string paramsHash(const Json& welcome) {
    std::vector<std::string> fields;
    fields.reserve(welcomeParams.size());
    for (const std::string_view key : welcomeParams) fields.push_back(fieldText(welcome[key]));
    return base64url(Crypto::sha256(asBytes(Text::joined(fields, "|"))));
}

std::string transcript(std::string_view kind, const Parties& parties) {
    const std::array<std::string_view, 10> fields{ScreenProtocol::name, kind,
                                                  parties.hostKey,      parties.deviceKey,
                                                  parties.clientKx,     parties.hostKx,
                                                  parties.clientNonce,  parties.hostNonce,
                                                  parties.helloHash,    parties.paramsHash};
    return Text::joined(fields, "|");
}

StreamCrypto::Keys keys(const Crypto::Key& secret, const Parties& parties) {
    return StreamCrypto::deriveKeys(secret, transcript("keys", parties), ScreenProtocol::name);
}

} // namespace tolvi::ScreenCrypto
