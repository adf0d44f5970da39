#include "TolviHostKit/Update/SemVer.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Wire/WireText.h"

#include <tuple>

namespace tolvi {
namespace {

constexpr std::size_t maxLength = 64;
constexpr std::size_t maxCoreDigits = 9;

bool isNumeric(std::string_view text) {
    return WireText::isRun(text, 1, maxLength, Ascii::isDigit);
}

bool isIdentifier(std::string_view text) {
    const bool hasLeadingZero = isNumeric(text) && text.size() > 1 && text.front() == '0';
    return !hasLeadingZero &&
           WireText::isRun(text, 1, maxLength, [](char c) { return Ascii::isAlphanumeric(c) || c == '-'; });
}

bool isCoreNumber(std::string_view text) {
    return text.size() <= maxCoreDigits && isNumeric(text) && isIdentifier(text);
}

/// Numbers rank below words, and among themselves by length first, which orders them by value at any size.
std::strong_ordering compareIdentifiers(std::string_view a, std::string_view b) {
    const auto rank = [](std::string_view text) { return std::pair(isNumeric(text) ? text.size() : SIZE_MAX, text); };
    return rank(a) <=> rank(b);
}

} // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
    if (text.size() > maxLength) return std::nullopt;
    const auto hyphen = text.find('-');
    const auto core = Text::split(text.substr(0, hyphen), '.');
    if (core.size() != 3 || !std::ranges::all_of(core, isCoreNumber)) return std::nullopt;

    std::vector<std::string_view> identifiers;
    if (hyphen != std::string_view::npos) identifiers = Text::split(text.substr(hyphen + 1), '.');
    if (!std::ranges::all_of(identifiers, isIdentifier)) return std::nullopt;

    const auto number = [&](std::size_t index) { return parseDigits<std::int64_t>(core[index]).value_or(0); };
    return SemVer{number(0), number(1), number(2), {identifiers.begin(), identifiers.end()}, std::string(text)};
}

int SemVer::compare(const SemVer& a, const SemVer& b) {
    const auto core = [](const SemVer& v) { return std::tuple(v.major, v.minor, v.patch, v.pre.empty()); };
    auto order = core(a) <=> core(b);
    if (std::is_eq(order)) {
        order = std::lexicographical_compare_three_way(a.pre.begin(), a.pre.end(), b.pre.begin(), b.pre.end(),
                                                       compareIdentifiers);
    }
    return int{std::is_gt(order)} - int{std::is_lt(order)};
}

} // namespace tolvi
