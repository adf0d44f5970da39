#include "TolviHostKit/Wire/WireText.h"

#include "TolviBase/Values/Text.h"

#include <unicode/uchar.h>

namespace tolvi::WireText {
namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool isCodeGroup(std::string_view text) {
    return isRun(text, 4, 4, [](char c) { return Ascii::isDigit(c) || (c >= 'A' && c <= 'F'); });
}

} // namespace

bool isRun(std::string_view text, std::size_t min, std::size_t max, bool (*isAllowed)(char)) {
    return text.size() >= min && text.size() <= max && std::ranges::all_of(text, isAllowed);
}

bool isID(std::string_view text) {
    return isRun(text, 16, 16, Ascii::isLowerHex);
}

bool isDeviceCode(std::string_view text) {
    const auto groups = Text::split(text, ' ');
    return groups.size() == 2 && std::ranges::all_of(groups, isCodeGroup);
}

bool isReason(std::string_view text) {
    return isRun(text, 1, 24, [](char c) { return isLower(c) || c == '-'; });
}

bool isSessionID(std::string_view text) {
    const auto pieces = Text::split(text, '-');
    return pieces.size() == 2 && isRun(pieces[0], 2, 10, isLower) && isID(pieces[1]);
}

bool isPresetID(std::string_view text) {
    return text.starts_with('m') &&
           isRun(text.substr(1), 1, 12, [](char c) { return isLower(c) || Ascii::isDigit(c); });
}

bool isControlOrFormat(char32_t scalar) {
    const auto category = u_charType(static_cast<UChar32>(scalar));
    return category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
}

} // namespace tolvi::WireText
