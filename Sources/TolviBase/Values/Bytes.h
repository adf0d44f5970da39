#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvi {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

/// The same memory as characters; nothing is validated.
inline std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline Bytes toBytes(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

inline Bytes toBytes(std::string_view text) {
    return toBytes(asBytes(text));
}

/// Builds a wire record. Integers are big-endian, two's complement when signed.
class ByteWriter {
public:
    explicit ByteWriter(std::size_t capacity = 0) { bytes_.reserve(capacity); }

    /// The width is always spelled out, `put<std::uint16_t>(n)`, so that the wire does not follow a variable's type.
    template <std::integral T>
    ByteWriter& put(std::type_identity_t<T> value) {
        const auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = sizeof(T); i-- > 0;) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }

    ByteWriter& append(ByteView bytes);
    ByteWriter& append(std::string_view text) { return append(asBytes(text)); }

    [[nodiscard]] Bytes take() { return std::exchange(bytes_, {}); }

private:
    Bytes bytes_;
};

/// Reads a wire record. A parser checks `remaining()` and throws its own protocol's error; should it forget, reading
/// past the end throws `std::out_of_range`.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : rest_(bytes) {}

    std::size_t remaining() const { return rest_.size(); }
    ByteView rest() const { return rest_; }

    ByteView take(std::size_t count);

    template <std::integral T>
    T get() {
        std::uint64_t bits = 0;
        for (const std::uint8_t byte : take(sizeof(T))) bits = bits << 8 | byte;
        return static_cast<T>(bits);
    }

private:
    ByteView rest_;
};

} // namespace tolvi
