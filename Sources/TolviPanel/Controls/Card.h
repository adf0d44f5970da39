#pragma once

#include "TolviPanel/Style/Theme.h"

#include <QWidget>

namespace tolvi {

/// A rounded background with an outline of one point, inside the widget's bounds.
struct Plate {
    Theme::Color fill = Theme::clear;
    Theme::Color outline = Theme::clear;
    double radius = 0;

    static constexpr Plate card() { return {Theme::surface, Theme::border, 10}; }
    static constexpr Plate warning() { return {Theme::warnFill, Theme::warnOutline, 10}; }

    /// From the widget's paint event.
    void paint(QWidget& widget) const;

    bool operator==(const Plate&) const = default;
};

/// The block that groups related content. Its layout brings the insets, as a rule `Card::insets`.
class Card : public QWidget {
public:
    static constexpr QMargins insets{10, 10, 10, 10};

    explicit Card(Plate plate = Plate::card());

    void setPlate(const Plate& plate);

private:
    void paintEvent(QPaintEvent*) override;

    Plate plate_;
};

} // namespace tolvi
