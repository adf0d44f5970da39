#pragma once

#include "TolviPanel/Style/Theme.h"

#include <QWidget>

namespace tolvi {

/// One symbol, sized and weighted by the widget's font. Assistive technology does not see it.
class SymbolView : public QWidget {
public:
    /// The width that lines up the symbols at the start of rows.
    static constexpr int columnWidth = 18;

    SymbolView(std::string_view name, const QFont& font, Theme::Color color);
    static SymbolView* inColumn(std::string_view name, const QFont& font, Theme::Color color);
    static SymbolView* chevron(Theme::Color color);

    const std::string& name() const { return name_; }
    void setName(std::string_view name);
    void setColor(Theme::Color color);
    /// Clockwise.
    void setRotation(double degrees);

    QSize sizeHint() const override;

private:
    void paintEvent(QPaintEvent*) override;

    std::string name_;
    Theme::Color color_;
    double rotation_ = 0;
};

} // namespace tolvi
