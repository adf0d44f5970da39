#pragma once

#include "TolviPanel/Controls/Card.h"

#include <functional>

#include <QAbstractButton>

class QBoxLayout;

namespace tolvi {

class SymbolView;
class TextLabel;

/// A button with no look of its own but a plate and the keyboard's focus ring. Its layout holds what it shows.
class PlainButton : public QAbstractButton {
public:
    using Action = std::function<void()>;

    explicit PlainButton(Action action, Plate plate = {.radius = 4});
    /// Nothing but a title, which is also its accessible name at first.
    static PlainButton* link(TextLabel* title, Action action);

    void setPlate(const Plate& plate);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;
    void paintFocusRing(double radius, Theme::Color color);
    /// Of the button and its content as one picture, while it is enabled.
    void setOpacity(double opacity);

private:
    void updateOpacity();

    Plate plate_;
    double opacity_ = 1;
};

struct FlatStyle {
    Theme::Color fill;
    Theme::Color foreground;
    Theme::Color stroke = Theme::clear;
    bool compact = false;

    static constexpr FlatStyle prominent() { return {Theme::buttonFill, Theme::white}; }
    static constexpr FlatStyle compactProminent() { return {Theme::buttonFill, Theme::white, Theme::clear, true}; }
    static constexpr FlatStyle secondary() { return {Theme::surface, Theme::text, Theme::border}; }
};

/// A filled, rounded button. The title is its accessible name.
class FlatButton : public PlainButton {
public:
    /// As wide as its title.
    FlatButton(std::string_view title, FlatStyle style, Action action);
    /// As wide as it is offered. The symbol and the title are centred, or lead when `leading` is set.
    struct Content {
        std::string_view symbol;
        std::string title;
        bool leading = true;
        Qt::TextElideMode cut = Qt::ElideRight;
        double minimumScale = 1;
    };
    FlatButton(const Content& content, FlatStyle style, Action action);

    void setFlatStyle(const FlatStyle& style);
    void setTitle(std::string_view title) { setTitle(title, title); }
    void setTitle(std::string_view title, std::string_view accessibleName);
    void setSymbol(std::string_view name);
    void setTitleFont(const QFont& font);
    /// At the trailing end.
    void addAccessory(QWidget* accessory);

private:
    SymbolView* symbol_;
    TextLabel* title_;
    QBoxLayout* row_;
};

/// A small square for one symbol. `help` is its tooltip and its accessible name.
class IconButton : public PlainButton {
public:
    IconButton(std::string_view symbol, std::string_view help, Theme::Color foreground, Action action);

    void setContent(std::string_view symbol, std::string_view help, Theme::Color foreground);

private:
    void paintEvent(QPaintEvent* event) override;

    SymbolView* symbol_;
};

} // namespace tolvi
