#pragma once

#include <QFont>

/// Sizes are in points, and a point is one logical pixel.
namespace tolvi::Fonts {

inline constexpr QFont::Weight regular = QFont::Normal;
inline constexpr QFont::Weight medium = QFont::Medium;
inline constexpr QFont::Weight semibold = QFont::DemiBold;
inline constexpr QFont::Weight bold = QFont::Bold;

QFont system(double size, QFont::Weight weight = regular);
QFont monospaced(double size, QFont::Weight weight = regular);

// The text styles.
QFont body(QFont::Weight weight = regular);
QFont callout(QFont::Weight weight = regular);
QFont caption(QFont::Weight weight = regular);
QFont caption2(QFont::Weight weight = regular);

} // namespace tolvi::Fonts
