#include "TolviPanel/Style/Theme.h"

#include "TolviMascot/Drawing.h"

#include <QWidget>

namespace tolvi::Theme {

QColor Color::in(Appearance appearance) const {
    QColor color = Drawing::color(appearance == Appearance::dark ? dark : light);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor Color::in(const QWidget& widget) const {
    return in(appearanceOf(widget));
}

double contrast(Rgb a, Rgb b) {
    const auto [darker, lighter] = std::minmax({MascotRGB(a).luminance(), MascotRGB(b).luminance()});
    return (lighter + 0.05) / (darker + 0.05);
}

QPalette palette(Appearance appearance) {
    QPalette result(surface.in(appearance), bg.in(appearance));
    const auto set = [&](Color color, std::initializer_list<QPalette::ColorRole> roles,
                         QPalette::ColorGroup group = QPalette::All) {
        for (const auto role : roles) result.setColor(group, role, color.in(appearance));
    };
    set(bg, {QPalette::Window, QPalette::AlternateBase});
    set(surface, {QPalette::Base, QPalette::Button, QPalette::ToolTipBase});
    set(border, {QPalette::Mid, QPalette::Dark});
    set(text, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText});
    set(text.faded(disabledOpacity), {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, QPalette::Disabled);
    set(secondary, {QPalette::PlaceholderText});
    set(soft, {QPalette::Link, QPalette::LinkVisited});
    set(buttonFill, {QPalette::Highlight});
    set(white, {QPalette::HighlightedText});
    return result;
}

Appearance appearanceOf(const QWidget& widget) {
    return widget.palette().color(QPalette::Window).lightnessF() < 0.5F ? Appearance::dark : Appearance::light;
}

} // namespace tolvi::Theme
