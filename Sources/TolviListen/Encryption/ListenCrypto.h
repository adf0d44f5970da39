#pragma once

#include "TolviBase/Values/StreamCrypto.h"
#include "TolviListen/Protocol/ListenPacket.h"

/// What the phone and the host must compute alike to encrypt the sound, microphone and camera streams. `name` is the
/// stream's protocol name, which gives each stream keys of its own.
namespace tolvi::ListenCrypto {

using StreamCrypto::agreementKey;
using StreamCrypto::base64url;
using StreamCrypto::fromBase64url;
using StreamCrypto::helloHash;
using StreamCrypto::newNonce;
using StreamCrypto::verify;

using Channel = StreamCrypto::SealedChannel<ListenProtocolError>;

/// One connection's handshake, each value in base64url.
struct Parties {
    std::string hostKey;
    std::string deviceKey;
    std::string clientKx;
    std::string hostKx;
    std::string clientNonce;
    std::string hostNonce;
    std::string helloHash;

    bool operator==(const Parties&) const = default;
};

std::string transcript(std::string_view kind, const Parties& parties, std::string_view name);
/// `secret` is what `Crypto::x25519SharedSecret` gave; where that gives nothing, the handshake has failed.
StreamCrypto::Keys keys(const Crypto::Key& secret, const Parties& parties, std::string_view name);

} // namespace tolvi::ListenCrypto
