#pragma once

#include "TolviBase/Values/Crypto.h"

#include <limits>

/// What the encryption of every stream between the phone and the host has in common. Each protocol adds its own
/// transcript. Keys, nonces and digests travel as base64url without padding.
namespace tolvi::StreamCrypto {

struct Keys {
    Crypto::Key c2h; ///< For what the phone sends.
    Crypto::Key h2c; ///< For what the host sends.

    bool operator==(const Keys&) const = default;
};

std::string base64url(ByteView bytes);
std::optional<Bytes> fromBase64url(std::string_view text);

std::string newNonce();
std::string helloHash(ByteView hello);
/// An X25519 public key.
std::optional<Crypto::Key> agreementKey(std::string_view text);
/// Ed25519. False also for a key or signature that does not decode.
[[nodiscard]] bool verify(std::string_view key, std::string_view message, std::string_view signature);

/// `transcript` is the protocol's transcript of the kind "keys".
Keys deriveKeys(const Crypto::Key& secret, std::string_view transcript, std::string_view protocolName);

/// Four zero bytes, then the counter.
Crypto::Nonce counterNonce(std::uint64_t counter);

struct AuthenticationError : std::runtime_error {
    AuthenticationError() : std::runtime_error("the message does not authenticate") {}
};

/// One direction of an encrypted stream. The nonce is the count of messages so far and is never sent, so messages open
/// only in the order in which they were sealed. A failure leaves the count as it was.
///
/// Throws `ProtocolError::malformed(reason)`, and `AuthenticationError`.
template <class ProtocolError>
class SealedChannel {
public:
    explicit SealedChannel(const Crypto::Key& key, std::uint64_t counter = 0) : key_(key), counter_(counter) {}

    static Crypto::Nonce nonce(std::uint64_t counter) {
        if (counter == std::numeric_limits<std::uint64_t>::max()) throw ProtocolError::malformed("channel exhausted");
        return counterNonce(counter);
    }

    std::uint64_t counter() const { return counter_; }

    Bytes seal(ByteView plaintext) {
        Bytes sealed = Crypto::seal(key_, nonce(counter_), plaintext);
        ++counter_;
        return sealed;
    }

    Bytes open(ByteView sealed) {
        if (sealed.size() < Crypto::tagSize) throw ProtocolError::malformed("sealed message too short");
        auto plaintext = Crypto::open(key_, nonce(counter_), sealed);
        if (!plaintext) throw AuthenticationError();
        ++counter_;
        return std::move(*plaintext);
    }

private:
    Crypto::Key key_;
    std::uint64_t counter_;
};

} // namespace tolvi::StreamCrypto
