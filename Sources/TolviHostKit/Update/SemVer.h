#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvi {

/// A semantic version without build metadata. Each value has exactly one text.
struct SemVer {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;
    std::vector<std::string> pre; ///< Empty for a release.
    std::string description;

    static std::optional<SemVer> parse(std::string_view text);
    /// By precedence: -1, 0 or 1.
    static int compare(const SemVer& a, const SemVer& b);

    bool operator==(const SemVer& other) const { return compare(*this, other) == 0; }
    std::strong_ordering operator<=>(const SemVer& other) const { return compare(*this, other) <=> 0; }
};

} // namespace tolvi
