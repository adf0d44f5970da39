#pragma once

#include "TolviBase/Values/StreamCrypto.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

/// The bytes that the phone and the host must compute alike to encrypt the stream between them. The helper's own
/// packets to the host are plain.
namespace tolvi::ScreenCrypto {

using StreamCrypto::agreementKey;
using StreamCrypto::base64url;
using StreamCrypto::fromBase64url;
using StreamCrypto::helloHash;
using StreamCrypto::newNonce;
using StreamCrypto::verify;

using Channel = StreamCrypto::SealedChannel<ScreenProtocolError>;

/// The two ends and their handshake, as the peers exchange them.
struct Parties {
    std::string hostKey;
    std::string deviceKey;
    std::string clientKx;
    std::string hostKx;
    std::string clientNonce;
    std::string hostNonce;
    std::string helloHash;
    std::string paramsHash;

    bool operator==(const Parties&) const = default;
};

inline constexpr std::array<std::string_view, 10> welcomeParams{"v",     "session", "codec", "mode",    "modeNote",
                                                                "width", "height",  "fps",   "bitrate", "via"};

std::string paramsHash(const Json& welcome);
std::string transcript(std::string_view kind, const Parties& parties);
StreamCrypto::Keys keys(const Crypto::Key& secret, const Parties& parties);

} // namespace tolvi::ScreenCrypto
