#pragma once

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Json.h"

/// The forms of the texts that the host relays from phones. Each test is of the whole value.
namespace tolvi::WireText {

/// Between `min` and `max` bytes, all of one class.
bool isRun(std::string_view text, std::size_t min, std::size_t max, bool (*isAllowed)(char));

/// 16 lower-case hexadecimal digits.
bool isID(std::string_view text);
/// Like "09AF 1B2C".
bool isDeviceCode(std::string_view text);
/// 1 to 24 lower-case letters or hyphens.
bool isReason(std::string_view text);
/// 2 to 10 lower-case letters, a hyphen and an id.
bool isSessionID(std::string_view text);
/// "m" and 1 to 12 lower-case letters or digits.
bool isPresetID(std::string_view text);

/// Unicode's categories Cc and Cf.
bool isControlOrFormat(char32_t scalar);

/// The value, when it is a text that passes the test.
template <class Test>
std::optional<std::string> matching(const Json& value, Test passes) {
    auto text = value.string();
    if (text && !passes(*text)) text.reset();
    return text;
}

/// The value, when it is a text of the vocabulary.
template <class Words>
std::optional<std::string> among(const Json& value, const Words& words) {
    return matching(value, [&](std::string_view text) { return contains(words, text); });
}

/// The case of an enumeration whose raw texts, in the order of its cases, are `words`.
template <class Enum, class Words>
std::optional<Enum> caseNamed(std::string_view text, const Words& words) {
    const auto found = std::find(std::begin(words), std::end(words), text);
    if (found == std::end(words)) return std::nullopt;
    return static_cast<Enum>(found - std::begin(words));
}

} // namespace tolvi::WireText
