#include "TolviPanel/Style/Fonts.h"

namespace tolvi::Fonts {
namespace {

QFont make(const char* family, QFont::StyleHint fallback, double size, QFont::Weight weight) {
    QFont font(family);
    // Coloured fringes would show on translucent windows, and hinting would change widths with the scale.
    font.setStyleHint(fallback, QFont::NoSubpixelAntialias);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    return font;
}

} // namespace

QFont system(double size, QFont::Weight weight) {
    return make("Inter", QFont::SansSerif, size, weight);
}

QFont monospaced(double size, QFont::Weight weight) {
    return make("JetBrains Mono", QFont::Monospace, size, weight);
}

QFont body(QFont::Weight weight) {
    return system(13, weight);
}

QFont callout(QFont::Weight weight) {
    return system(12, weight);
}

QFont caption(QFont::Weight weight) {
    return system(11, weight);
}

QFont caption2(QFont::Weight weight) {
    return system(10, weight);
}

} // namespace tolvi::Fonts
