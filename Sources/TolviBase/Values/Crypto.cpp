#include "TolviBase/Values/Crypto.h"

#include <algorithm>

#include <sodium.h>

namespace tolvi::Crypto {
namespace {

/// Seeds the generator and picks the fastest code for this processor. Hashes need neither.
void initialize() {
    static const bool isReady = sodium_init() >= 0;
    if (!isReady) throw std::runtime_error("libsodium could not start");
}

/// libsodium declares its pointers non-null, also where the length is zero.
const std::uint8_t* pointer(ByteView bytes) {
    static constexpr std::uint8_t none = 0;
    return bytes.empty() ? &none : bytes.data();
}

struct SigningKeys {
    explicit SigningKeys(const Key& seed) { crypto_sign_seed_keypair(publicKey.data(), secret.data(), seed.data()); }
    ~SigningKeys() { sodium_memzero(secret.data(), secret.size()); }

    Key publicKey{};
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
};

} // namespace

std::optional<Key> key(ByteView bytes) {
    Key result{};
    if (bytes.size() != result.size()) return std::nullopt;
    std::ranges::copy(bytes, result.begin());
    return result;
}

Key randomKey() {
    initialize();
    Key result{};
    randombytes_buf(result.data(), result.size());
    return result;
}

Bytes randomBytes(std::size_t count) {
    initialize();
    Bytes bytes(count);
    if (count > 0) randombytes_buf(bytes.data(), count);
    return bytes;
}

bool equal(ByteView a, ByteView b) {
    return a.size() == b.size() && sodium_memcmp(pointer(a), pointer(b), a.size()) == 0;
}

Digest sha256(ByteView message) {
    Digest digest{};
    crypto_hash_sha256(digest.data(), pointer(message), message.size());
    return digest;
}

Digest hmacSha256(ByteView secret, ByteView message) {
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, pointer(secret), secret.size());
    crypto_auth_hmacsha256_update(&state, pointer(message), message.size());
    Digest digest{};
    crypto_auth_hmacsha256_final(&state, digest.data());
    return digest;
}

Key hkdfSha256(ByteView secret, ByteView salt, ByteView info) {
    return hmacSha256(hmacSha256(salt, secret), ByteWriter().append(info).put<std::uint8_t>(1).take());
}

struct Sha256::State : crypto_hash_sha256_state {};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    crypto_hash_sha256_init(state_.get());
}

Sha256::~Sha256() = default;

void Sha256::update(ByteView piece) {
    crypto_hash_sha256_update(state_.get(), pointer(piece), piece.size());
}

Digest Sha256::finish() {
    Digest digest{};
    crypto_hash_sha256_final(state_.get(), digest.data());
    return digest;
}

Key x25519PublicKey(const Key& privateKey) {
    initialize();
    Key publicKey{};
    crypto_scalarmult_base(publicKey.data(), privateKey.data());
    return publicKey;
}

std::optional<Key> x25519SharedSecret(const Key& privateKey, const Key& peerKey) {
    initialize();
    Key shared{};
    if (crypto_scalarmult(shared.data(), privateKey.data(), peerKey.data()) != 0) return std::nullopt;
    return shared;
}

Bytes seal(const Key& key, const Nonce& nonce, ByteView plaintext, ByteView associated) {
    initialize();
    Bytes sealed(plaintext.size() + tagSize);
    crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data(), nullptr, pointer(plaintext), plaintext.size(),
                                              pointer(associated), associated.size(), nullptr, nonce.data(),
                                              key.data());
    return sealed;
}

std::optional<Bytes> open(const Key& key, const Nonce& nonce, ByteView sealed, ByteView associated) {
    initialize();
    if (sealed.size() < tagSize) return std::nullopt;
    Bytes plaintext(sealed.size() - tagSize);
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plaintext.data(), nullptr, nullptr, sealed.data(), sealed.size(),
                                                  pointer(associated), associated.size(), nonce.data(),
                                                  key.data()) != 0) {
        return std::nullopt;
    }
    return plaintext;
}

Key ed25519PublicKey(const Key& seed) {
    return SigningKeys(seed).publicKey;
}

Signature ed25519Sign(const Key& seed, ByteView message) {
    Signature signature{};
    crypto_sign_detached(signature.data(), nullptr, pointer(message), message.size(), SigningKeys(seed).secret.data());
    return signature;
}

bool ed25519Verify(ByteView publicKey, ByteView signature, ByteView message) {
    return publicKey.size() == crypto_sign_PUBLICKEYBYTES && signature.size() == crypto_sign_BYTES &&
           crypto_sign_verify_detached(signature.data(), pointer(message), message.size(), publicKey.data()) == 0;
}

} // namespace tolvi::Crypto
