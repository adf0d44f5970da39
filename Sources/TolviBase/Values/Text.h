#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Text is UTF-8. Its length is bytes, UTF-16 units or characters, and a character is a grapheme cluster. Every
/// function takes ill-formed input, which reads as U+FFFD.
namespace tolvi::Text {

bool isValid(std::string_view text);
std::string repaired(std::string_view text);

std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view units);
std::u32string toScalars(std::string_view text);
std::string fromScalars(std::u32string_view scalars);

std::size_t utf16Length(std::string_view text);
/// Views into `text`.
std::vector<std::string_view> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
/// The first `count` characters.
std::string prefix(std::string_view text, std::size_t count);

// These follow Unicode's rules, whatever the locale.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
/// Normal form C, in which canonically equivalent texts are equal.
std::string normalized(std::string_view text);
/// Without white space and line ends at either end.
std::string trimmed(std::string_view text);
/// Without control codes and format characters, such as joiners and directional marks.
std::string withoutControls(std::string_view text);
/// Without spaces and tabs at either end; line ends stay.
std::string trimmedOfBlanks(std::string_view text);
bool hasLineBreak(std::string_view text);
/// Every character has a numeric value, in whatever script.
bool isNumeric(std::string_view text);

enum class Digits { asText, asNumbers };
/// The order of a list that people read, in the user's locale: negative, zero or positive. Case is ignored.
int compareForDisplay(std::string_view a, std::string_view b, Digits digits = Digits::asText);

/// Views into `text`, empty pieces included.
std::vector<std::string_view> split(std::string_view text, char separator);
std::string replaced(std::string_view text, std::string_view pattern, std::string_view replacement);

inline bool includes(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

template <class Range>
std::string joined(const Range& pieces, std::string_view separator) {
    std::string result;
    for (std::string_view before; const auto& piece : pieces) {
        result.append(before).append(piece);
        before = separator;
    }
    return result;
}

} // namespace tolvi::Text

/// The character classes of wire formats, which <cctype> would let the locale widen.
namespace tolvi::Ascii {

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAlphanumeric(char c) {
    return isDigit(c) || isLetter(c);
}

constexpr bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

/// Below the space, or delete.
constexpr bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

} // namespace tolvi::Ascii
