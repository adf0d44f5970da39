#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace tolvi::Text {
namespace {

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8({text.data(), static_cast<std::int32_t>(text.size())});
}

std::string fromIcu(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

/// ICU fails here only when its data is missing or memory has run out.
void check(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

icu::BreakIterator& characterBreaks() {
    thread_local const auto iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        check(status);
        return made;
    }();
    return *iterator;
}

std::unique_ptr<icu::Collator> makeDisplayCollator(Digits digits) {
    // The C locale would sort by code point.
    const icu::Locale& user = icu::Locale::getDefault();
    const bool isPosix = std::string_view(user.getVariant()) == "POSIX";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(isPosix ? icu::Locale::getRoot() : user, status));
    check(status);
    made->setStrength(icu::Collator::SECONDARY);
    made->setAttribute(UCOL_NUMERIC_COLLATION, digits == Digits::asNumbers ? UCOL_ON : UCOL_OFF, status);
    check(status);
    return made;
}

const icu::Collator& displayCollator(Digits digits) {
    static const auto plain = makeDisplayCollator(Digits::asText);
    static const auto numeric = makeDisplayCollator(Digits::asNumbers);
    return digits == Digits::asNumbers ? *numeric : *plain;
}

std::string trimmedWhile(std::string_view text, UBool (*isSpace)(UChar32)) {
    const icu::UnicodeString units = toIcu(text);
    std::int32_t start = 0;
    std::int32_t end = units.length();
    // All white space lies in the basic plane, so single units will do.
    while (start < end && isSpace(units[start])) ++start;
    while (start < end && isSpace(units[end - 1])) --end;
    return fromIcu(units.tempSubStringBetween(start, end));
}

} // namespace

bool isValid(std::string_view text) {
    return isAscii(text) || repaired(text) == text;
}

std::string repaired(std::string_view text) {
    return isAscii(text) ? std::string(text) : fromIcu(toIcu(text));
}

std::u16string toUtf16(std::string_view text) {
    const icu::UnicodeString units = toIcu(text);
    return {units.getBuffer(), static_cast<std::size_t>(units.length())};
}

std::string fromUtf16(std::u16string_view units) {
    return fromIcu({units.data(), static_cast<std::int32_t>(units.size())});
}

std::u32string toScalars(std::string_view text) {
    const icu::UnicodeString units = toIcu(text);
    std::u32string scalars;
    for (std::int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1)) {
        scalars += static_cast<char32_t>(units.char32At(i));
    }
    return scalars;
}

std::string fromScalars(std::u32string_view scalars) {
    icu::UnicodeString units;
    for (const char32_t scalar : scalars) units.append(scalar > 0x10FFFF ? 0xFFFD : static_cast<UChar32>(scalar));
    return fromIcu(units);
}

std::size_t utf16Length(std::string_view text) {
    return toIcu(text).length();
}

std::vector<std::string_view> characters(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUTextPointer source(
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status));
    icu::BreakIterator& breaks = characterBreaks();
    breaks.setText(source.getAlias(), status);
    check(status);

    std::vector<std::string_view> result;
    for (int start = breaks.first(), end = breaks.next(); end != icu::BreakIterator::DONE; end = breaks.next()) {
        result.push_back(text.substr(start, end - start));
        start = end;
    }
    return result;
}

std::size_t characterCount(std::string_view text) {
    return characters(text).size();
}

std::string prefix(std::string_view text, std::size_t count) {
    if (text.size() <= count) return std::string(text);
    const auto all = characters(text);
    return std::string(all.size() <= count ? text : text.substr(0, all[count].data() - text.data()));
}

std::string lowercased(std::string_view text) {
    return fromIcu(toIcu(text).toLower(icu::Locale::getRoot()));
}

std::string uppercased(std::string_view text) {
    return fromIcu(toIcu(text).toUpper(icu::Locale::getRoot()));
}

std::string normalized(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    check(status);
    const icu::UnicodeString result = normalizer->normalize(toIcu(text), status);
    check(status);
    return fromIcu(result);
}

std::string trimmed(std::string_view text) {
    return trimmedWhile(text, u_isUWhiteSpace);
}

std::string trimmedOfBlanks(std::string_view text) {
    return trimmedWhile(text, u_isblank);
}

bool hasLineBreak(std::string_view text) {
    return toScalars(text).find_first_of(U"\n\v\f\r\x85\u2028\u2029") != std::u32string::npos;
}

bool isNumeric(std::string_view text) {
    return std::ranges::all_of(characters(text), [](std::string_view character) {
        return u_getIntPropertyValue(static_cast<UChar32>(toScalars(character).front()), UCHAR_NUMERIC_TYPE) !=
               U_NT_NONE;
    });
}

std::string withoutControls(std::string_view text) {
    std::u32string scalars = toScalars(text);
    std::erase_if(scalars,
                  [](char32_t scalar) { return (U_GET_GC_MASK(scalar) & (U_GC_CC_MASK | U_GC_CF_MASK)) != 0; });
    return fromScalars(scalars);
}

int compareForDisplay(std::string_view a, std::string_view b, Digits digits) {
    UErrorCode status = U_ZERO_ERROR;
    const int order = displayCollator(digits).compare(toIcu(a), toIcu(b), status);
    check(status);
    return order;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    pieces.push_back(text);
    return pieces;
}

std::string replaced(std::string_view text, std::string_view pattern, std::string_view replacement) {
    std::string result;
    for (auto at = text.find(pattern); !pattern.empty() && at != std::string_view::npos; at = text.find(pattern)) {
        result.append(text.substr(0, at)).append(replacement);
        text.remove_prefix(at + pattern.size());
    }
    return result.append(text);
}

} // namespace tolvi::Text
