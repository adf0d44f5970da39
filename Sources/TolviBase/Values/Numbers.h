#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

namespace tolvi {

/// An optional "+" or "-" and ASCII digits, and nothing else. A value that `T` cannot hold gives nothing.
template <std::integral T>
std::optional<T> parseInteger(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    T value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return value;
}

/// Like `parseInteger`, with no sign.
template <std::integral T>
std::optional<T> parseDigits(std::string_view text) {
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    return parseInteger<T>(text);
}

/// Truncates towards zero and saturates; not-a-number gives 0. A plain cast is undefined out of range.
template <std::integral T>
constexpr T clampedCast(double value) {
    using Limits = std::numeric_limits<T>;
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    if (value > static_cast<double>(Limits::min())) return static_cast<T>(value);
    return value <= static_cast<double>(Limits::min()) ? Limits::min() : T{0};
}

/// Rounds halves away from zero and saturates.
template <std::integral T>
T roundedCast(double value) {
    return clampedCast<T>(std::round(value));
}

template <std::integral T>
constexpr T saturatingAdd(T a, std::type_identity_t<T> b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturatingSubtract(T a, std::type_identity_t<T> b) {
    T difference{};
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b > 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace tolvi
