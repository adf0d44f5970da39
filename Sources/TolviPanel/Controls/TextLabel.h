#pragma once

#include "TolviPanel/Style/Theme.h"

#include <optional>

#include <QTextLayout>
#include <QWidget>

namespace tolvi {

struct TextFlow {
    static constexpr int unlimited = 0;

    /// Line breaks in the text count only where the number is unlimited.
    int lines = 1;
    /// `ElideRight` or `ElideMiddle`.
    Qt::TextElideMode cut = Qt::ElideRight;
    Qt::Alignment alignment = Qt::AlignLeft;
    /// How far the font may shrink before the text is cut.
    double minimumScale = 1;
    bool monospacedDigits = false;
    /// A selection that spans the ellipsis copies what it stands for.
    bool selectable = false;
};

/// Plain text, never markup, that wraps and is cut to the width it gets. The text is its accessible name.
class TextLabel : public QWidget {
public:
    TextLabel(std::string_view text, const QFont& font, Theme::Color color, TextFlow flow = {});

    void setText(std::string_view text) { setText(text, text); }
    void setText(std::string_view text, std::string_view accessibleName);
    void setColor(Theme::Color color);
    /// As it is drawn at the present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    /// The text set for one width. In the layout, one ellipsis stands for `cutLength` units from `cutStart`.
    struct Setting {
        QTextLayout layout;
        int width = -1;
        int height = 0;
        qsizetype cutStart = 0;
        qsizetype cutLength = 0;
    };

    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    void invalidate();
    const Setting& setting(int width) const;
    /// Whether it fits.
    bool layOut(const QString& text, const QFont& font, int width) const;
    bool layOutCut(qsizetype kept, const QFont& font, int width) const;
    int textTop() const;
    int positionAt(QPointF point) const;
    void select(int anchor, int cursor);
    QString selectedText() const;

    QString text_;
    Theme::Color color_;
    TextFlow flow_;
    int anchor_ = 0;
    int cursor_ = 0;
    mutable std::optional<QSize> naturalSize_;
    mutable Setting setting_;
};

} // namespace tolvi
