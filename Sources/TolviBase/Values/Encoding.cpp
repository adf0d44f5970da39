#include "TolviBase/Values/Encoding.h"

#include <algorithm>

#include <sodium.h>

namespace tolvi {
namespace {

int variant(Base64::Form form) {
    return form == Base64::Form::standard ? sodium_base64_VARIANT_ORIGINAL : sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

} // namespace

std::string Hex::encode(ByteView bytes) {
    std::string text(bytes.size() * 2, '\0');
    sodium_bin2hex(text.data(), text.size() + 1, bytes.data(), bytes.size());
    return text;
}

std::optional<Bytes> Hex::decode(std::string_view text) {
    if (text.empty()) return Bytes{};
    Bytes bytes(text.size() / 2 + 1);
    std::size_t size = 0;
    if (sodium_hex2bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, nullptr) != 0) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

std::string Base64::encode(ByteView bytes, Form form) {
    std::string text(sodium_base64_encoded_len(bytes.size(), variant(form)) - 1, '\0');
    sodium_bin2base64(text.data(), text.size() + 1, bytes.data(), bytes.size(), variant(form));
    return text;
}

std::optional<Bytes> Base64::decode(std::string_view text, Form form) {
    if (text.empty()) return Bytes{};
    // libsodium 1.0.18 takes some bytes above 127 for digits.
    if (std::ranges::any_of(asBytes(text), [](std::uint8_t byte) { return byte > 127; })) return std::nullopt;
    Bytes bytes(text.size());
    std::size_t size = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size, nullptr,
                          variant(form)) != 0) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

} // namespace tolvi
