#pragma once

#include "TolviBase/Values/Bytes.h"

#include <array>
#include <memory>
#include <optional>

/// The standard primitives. What a peer can make fail gives nothing or false; none aborts.
namespace tolvi::Crypto {

using Digest = std::array<std::uint8_t, 32>;
using Key = std::array<std::uint8_t, 32>;
using Nonce = std::array<std::uint8_t, 12>;
using Signature = std::array<std::uint8_t, 64>;

inline constexpr std::size_t tagSize = 16;

/// Nothing unless `bytes` are exactly a key's 32.
std::optional<Key> key(ByteView bytes);
Key randomKey();
Bytes randomBytes(std::size_t count);
/// Takes the same time wherever the two differ.
bool equal(ByteView a, ByteView b);

Digest sha256(ByteView message);
Digest hmacSha256(ByteView secret, ByteView message);
/// RFC 5869, for one block of output.
Key hkdfSha256(ByteView secret, ByteView salt, ByteView info);

/// SHA-256 of a message that comes in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    void update(ByteView piece);
    Digest finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

Key x25519PublicKey(const Key& privateKey);
/// Nothing for a peer key of low order, whose shared secret would be known to all.
std::optional<Key> x25519SharedSecret(const Key& privateKey, const Key& peerKey);

/// ChaCha20-Poly1305 (RFC 8439): the ciphertext followed by its tag.
Bytes seal(const Key& key, const Nonce& nonce, ByteView plaintext, ByteView associated = {});
std::optional<Bytes> open(const Key& key, const Nonce& nonce, ByteView sealed, ByteView associated = {});

Key ed25519PublicKey(const Key& seed);
Signature ed25519Sign(const Key& seed, ByteView message);
[[nodiscard]] bool ed25519Verify(ByteView publicKey, ByteView signature, ByteView message);

} // namespace tolvi::Crypto
