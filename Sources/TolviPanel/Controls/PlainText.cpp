#include "TolviPanel/Controls/PlainText.h"

namespace tolvi::PlainText {

QString oneLine(std::string_view text) {
    QString line = qString(text);
    for (QChar& unit : line) {
        const auto category = unit.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            unit = ' ';
        }
    }
    return line;
}

QString title(std::string_view text) {
    return oneLine(text).replace('&', "&&");
}

QString toolTip(std::string_view text) {
    constexpr qsizetype longestUnwrapped = 60;
    const QString line = oneLine(text);
    if (line.isEmpty()) return {};
    return (line.size() > longestUnwrapped ? "<p>" : "<p style='white-space:pre'>") + line.toHtmlEscaped() + "</p>";
}

} // namespace tolvi::PlainText
