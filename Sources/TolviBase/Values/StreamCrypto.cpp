#include "TolviBase/Values/StreamCrypto.h"

#include "TolviBase/Values/Encoding.h"

#include <algorithm>

namespace tolvi::StreamCrypto {

std::string base64url(ByteView bytes) {
    return Base64::encode(bytes, Base64::Form::urlUnpadded);
}

std::optional<Bytes> fromBase64url(std::string_view text) {
    return Base64::decode(text, Base64::Form::urlUnpadded);
}

std::string newNonce() {
    return base64url(Crypto::randomKey());
}

std::string helloHash(ByteView hello) {
    return base64url(Crypto::sha256(hello));
}

std::optional<Crypto::Key> agreementKey(std::string_view text) {
    const auto bytes = fromBase64url(text);
    return bytes ? Crypto::key(*bytes) : std::nullopt;
}

bool verify(std::string_view key, std::string_view message, std::string_view signature) {
    const auto keyBytes = fromBase64url(key);
    const auto signatureBytes = fromBase64url(signature);
    return keyBytes && signatureBytes && Crypto::ed25519Verify(*keyBytes, *signatureBytes, asBytes(message));
}

Keys deriveKeys(const Crypto::Key& secret, std::string_view transcript, std::string_view protocolName) {
    const Crypto::Digest salt = Crypto::sha256(asBytes(transcript));
    const auto derive = [&](std::string_view direction) {
        return Crypto::hkdfSha256(secret, salt, asBytes(std::string(protocolName).append(direction)));
    };
    return {derive(" c2h"), derive(" h2c")};
}

Crypto::Nonce counterNonce(std::uint64_t counter) {
    Crypto::Nonce nonce{};
    std::ranges::copy(ByteWriter(nonce.size()).put<std::uint32_t>(0).put<std::uint64_t>(counter).take(), nonce.begin());
    return nonce;
}

} // namespace tolvi::StreamCrypto
