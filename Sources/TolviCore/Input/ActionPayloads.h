#pragma once

#include "TolviPlatform/Pointer.h"

#include <string_view>
#include <vector>

namespace tolvi {

/// {"text": ..., "enter": ...}
struct TypeTextRequest {
    static constexpr std::size_t maxLength = 500; ///< UTF-16 units.

    std::string text;
    bool enter = false;

    static std::optional<TypeTextRequest> parse(std::string_view json);

    bool operator==(const TypeTextRequest&) const = default;
};

/// {"button": ..., "count": ...}
struct MouseClickRequest {
    struct Step {
        bool down = false;
        int clickState = 1; ///< Which click of a multiple click this is.
    };

    MouseButton button = MouseButton::left;
    int count = 1;

    static std::optional<MouseClickRequest> parse(std::string_view json);
    std::vector<Step> steps() const;

    bool operator==(const MouseClickRequest&) const = default;
};

namespace WebURL {

inline constexpr std::size_t maxLength = 2048;

/// At most `maxLength` bytes, with no space and no control character.
bool isPrintable(std::string_view text);
/// An http or https address with a host and no credentials. Bytes beyond ASCII come back percent-encoded.
std::optional<std::string> parse(std::string_view text);
bool isBundleId(std::string_view text);

} // namespace WebURL

namespace TextChunks {

inline constexpr std::size_t limit = 20; ///< UTF-16 units.

/// Never splits a character, so one that is longer than the limit is a chunk of its own.
std::vector<std::string> split(std::string_view text);

} // namespace TextChunks
} // namespace tolvi
