#pragma once

#include <string_view>

#include <QString>

namespace tolvi {

inline QString qString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Qt reads markup in tooltips and mnemonics in menus. Through these, a name from a phone shows as it was written.
namespace PlainText {

/// With a blank for each line break, tab and other control character.
QString oneLine(std::string_view text);
/// For the title of a menu item or of one of Qt's own buttons.
QString title(std::string_view text);
QString toolTip(std::string_view text);

} // namespace PlainText
} // namespace tolvi
