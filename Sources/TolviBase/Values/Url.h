#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvi {

/// A URI reference split by RFC 3986. Every component is as it was written: nothing is decoded, repaired or
/// lower-cased, and an absent component differs from an empty one.
struct Url {
    std::optional<std::string> scheme;
    std::optional<std::string> userInfo;
    std::optional<std::string> host; ///< An IPv6 address comes without its brackets.
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<Url> parse(std::string_view text);

    /// Escapes every byte but letters, digits, "-._~" and those of `keep`.
    static std::string percentEncoded(std::string_view text, std::string_view keep = {});
    /// Nothing for a malformed escape.
    static std::optional<std::string> percentDecoded(std::string_view text);

    std::string text() const;

    bool operator==(const Url&) const = default;
};

} // namespace tolvi
