#include "TolviPanel/Controls/TextLabel.h"

#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/PlainText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace tolvi {
namespace {

constexpr QChar ellipsis(u'…');
constexpr int unboundedWidth = 1 << 20;

int lineHeight(const QFont& font) {
    return qRound(font.pixelSize() * 1.25);
}

/// Qt cannot ask a font for its tabular figures, so each digit is padded to the width of a zero.
QList<QTextLayout::FormatRange> digitPadding(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    const auto eachSide = [&](int index) {
        if (index >= text.size() || !text[index].isDigit()) return 0.0;
        return (metrics.horizontalAdvance('0') - metrics.horizontalAdvance(text[index])) / 2;
    };
    QList<QTextLayout::FormatRange> ranges;
    for (int index = 0; index < text.size(); ++index) {
        const double gap = eachSide(index) + eachSide(index + 1);
        if (gap == 0) continue;
        QTextCharFormat format;
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(gap);
        ranges.append({index, 1, format});
    }
    return ranges;
}

/// The nearest place at or before `position` that is not inside a character.
qsizetype characterStart(const QString& text, qsizetype position) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary() ? position : std::max<qsizetype>(finder.toPreviousBoundary(), 0);
}

} // namespace

TextLabel::TextLabel(std::string_view text, const QFont& font, Theme::Color color, TextFlow flow)
    : color_(color), flow_(flow) {
    Accessibility::setRole(*this, QAccessible::StaticText);
    QSizePolicy policy(QSizePolicy::Preferred, flow.lines == 1 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(flow.lines != 1);
    setSizePolicy(policy);
    if (flow.selectable) {
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::IBeamCursor);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setFont(font);
    setText(text);
}

void TextLabel::setText(std::string_view text, std::string_view accessibleName) {
    Accessibility::setLabel(*this, accessibleName);
    QString plain = flow_.lines == TextFlow::unlimited ? qString(text).replace('\n', QChar::LineSeparator)
                                                       : PlainText::oneLine(text);
    if (plain == text_) return;
    text_ = std::move(plain);
    invalidate();
}

void TextLabel::setColor(Theme::Color color) {
    if (std::exchange(color_, color) != color) update();
}

QString TextLabel::shownText() const {
    return setting(width()).layout.text();
}

void TextLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) invalidate();
    QWidget::changeEvent(event);
}

void TextLabel::invalidate() {
    naturalSize_.reset();
    setting_.width = -1;
    select(0, 0);
    updateGeometry();
}

// Measuring

QSize TextLabel::sizeHint() const {
    if (!naturalSize_) {
        const Setting& natural = setting(unboundedWidth);
        double widest = 0;
        for (int line = 0; line < natural.layout.lineCount(); ++line) {
            widest = std::max(widest, natural.layout.lineAt(line).naturalTextWidth());
        }
        naturalSize_ = QSize(static_cast<int>(std::ceil(widest)) + 1, natural.height);
    }
    return *naturalSize_;
}

QSize TextLabel::minimumSizeHint() const {
    return {0, lineHeight(font())};
}

int TextLabel::heightForWidth(int width) const {
    return width >= sizeHint().width() ? sizeHint().height() : setting(width).height;
}

const TextLabel::Setting& TextLabel::setting(int width) const {
    if (setting_.width == width) return setting_;
    setting_.width = width;
    setting_.cutLength = 0;

    QFont fitted = font();
    const double smallest = fitted.pixelSize() * flow_.minimumScale;
    for (;; fitted.setPixelSize(fitted.pixelSize() - 1)) {
        if (layOut(text_, fitted, width)) return setting_;
        if (fitted.pixelSize() - 1 < smallest) break;
    }
    qsizetype fits = 0;
    for (qsizetype tooLong = text_.size(); tooLong - fits > 1;) {
        const qsizetype middle = (fits + tooLong) / 2;
        (layOutCut(middle, fitted, width) ? fits : tooLong) = middle;
    }
    layOutCut(fits, fitted, width);
    return setting_;
}

bool TextLabel::layOutCut(qsizetype kept, const QFont& font, int width) const {
    const qsizetype tail = flow_.cut == Qt::ElideMiddle ? kept / 2 : 0;
    setting_.cutStart = characterStart(text_, kept - tail);
    setting_.cutLength = characterStart(text_, text_.size() - tail) - setting_.cutStart;
    return layOut(QString(text_).replace(setting_.cutStart, setting_.cutLength, ellipsis), font, width);
}

bool TextLabel::layOut(const QString& text, const QFont& font, int width) const {
    QTextLayout& layout = setting_.layout;
    QTextOption option(flow_.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    layout.setText(text);
    layout.setFont(font);
    if (flow_.monospacedDigits) layout.setFormats(digitPadding(text, font));

    // Baselines come from the label's font alone, so that an emoji from another font moves no line.
    const int step = lineHeight(this->font());
    const double baseline = std::round((step + QFontMetricsF(font).capHeight()) / 2);
    qsizetype placed = 0;
    setting_.height = 0;
    layout.beginLayout();
    while (flow_.lines == TextFlow::unlimited || layout.lineCount() < flow_.lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition({0, setting_.height + baseline - line.ascent()});
        setting_.height += step;
        placed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return placed >= text.size();
}

int TextLabel::textTop() const {
    return (height() - setting(width()).height) / 2;
}

void TextLabel::paintEvent(QPaintEvent*) {
    QList<QTextLayout::FormatRange> selections;
    if (anchor_ != cursor_) {
        QTextCharFormat format;
        format.setBackground(Theme::primary.faded(0.35).in(*this));
        selections.append({std::min(anchor_, cursor_), std::abs(cursor_ - anchor_), format});
    }
    QPainter painter(this);
    painter.setPen(color_.in(*this));
    setting(width()).layout.draw(&painter, QPointF(0, textTop()), selections);
}

// Selecting

int TextLabel::positionAt(QPointF point) const {
    const QTextLayout& layout = setting(width()).layout;
    const int line = (static_cast<int>(point.y()) - textTop()) / lineHeight(font());
    return layout.lineAt(std::clamp(line, 0, layout.lineCount() - 1)).xToCursor(point.x());
}

void TextLabel::select(int anchor, int cursor) {
    anchor_ = anchor;
    cursor_ = cursor;
    update();
}

QString TextLabel::selectedText() const {
    const Setting& shown = setting(width());
    const auto inText = [&](qsizetype position) {
        return shown.cutLength > 0 && position > shown.cutStart ? position - 1 + shown.cutLength : position;
    };
    const qsizetype start = inText(std::min(anchor_, cursor_));
    return text_.mid(start, inText(std::max(anchor_, cursor_)) - start);
}

void TextLabel::mousePressEvent(QMouseEvent* event) {
    const int position = positionAt(event->position());
    select(position, position);
}

void TextLabel::mouseMoveEvent(QMouseEvent* event) {
    select(anchor_, positionAt(event->position()));
}

void TextLabel::mouseDoubleClickEvent(QMouseEvent*) {
    select(0, static_cast<int>(shownText().size()));
}

void TextLabel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        select(0, static_cast<int>(shownText().size()));
    } else if (event->matches(QKeySequence::Copy) && anchor_ != cursor_) {
        QGuiApplication::clipboard()->setText(selectedText());
    } else {
        QWidget::keyPressEvent(event);
    }
}

void TextLabel::focusOutEvent(QFocusEvent*) {
    select(0, 0);
}

} // namespace tolvi
