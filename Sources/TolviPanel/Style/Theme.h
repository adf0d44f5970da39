#pragma once

#include "TolviMascot/Rgb.h"

class QColor;
class QPalette;
class QWidget;

namespace tolvi {

enum class Appearance { light, dark };

/// A widget's appearance is carried by its Qt palette, so it passes from the application to windows and on to their
/// children, and Qt's own menus and dialogs follow it. A window that is always dark sets `Theme::palette` on itself.
namespace Theme {

struct Color {
    Rgb light = 0;
    Rgb dark = 0;
    double opacity = 1;

    constexpr Color faded(double share) const { return {light, dark, opacity * share}; }
    QColor in(Appearance appearance) const;
    QColor in(const QWidget& widget) const;

    bool operator==(const Color&) const = default;
};

constexpr Color adaptive(Rgb light, Rgb dark) {
    return {light, dark};
}

constexpr Color fixed(Rgb rgb) {
    return {rgb, rgb};
}

inline constexpr Color bg = adaptive(0xF7F5FF, 0x17122B);
inline constexpr Color surface = adaptive(0xFFFFFF, 0x221B3D);
inline constexpr Color border = adaptive(0xE2DCF5, 0x3A3060);
inline constexpr Color primary = fixed(0x7C5CFF);
inline constexpr Color buttonFill = fixed(0x6A4BE0);
inline constexpr Color soft = adaptive(0x5B3FD9, 0xC4B5FF);
inline constexpr Color text = adaptive(0x17122B, 0xF4F1FF);
inline constexpr Color secondary = adaptive(0x625A82, 0xA79FC4);
inline constexpr Color ok = adaptive(0x149A64, 0x5FE3B0);
inline constexpr Color warn = adaptive(0xA86A00, 0xFFC94D);
inline constexpr Color bad = adaptive(0xC0303F, 0xFF7A85);
inline constexpr Color warnFill = adaptive(0xFFF5DC, 0x2E2638);
inline constexpr Color warnOutline = warn.faded(0.45);
inline constexpr Color switchOff = adaptive(0x9A93B4, 0x5A5080);
/// Of a window that lies over the panel and has no shadow to set it off.
inline constexpr Color popupOutline = switchOff.faded(0.6);
inline constexpr Color white = fixed(0xFFFFFF);
inline constexpr Color clear = white.faded(0);

inline constexpr double disabledOpacity = 0.45;

/// The contrast ratio of WCAG 2.0, from 1 to 21.
double contrast(Rgb a, Rgb b);

QPalette palette(Appearance appearance);
Appearance appearanceOf(const QWidget& widget);

} // namespace Theme
} // namespace tolvi
