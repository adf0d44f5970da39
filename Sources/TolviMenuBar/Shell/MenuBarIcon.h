#pragma once

class QColor;
class QIcon;
class QPainter;
class QRect;

namespace tolvi::MenuBarIcon {

inline constexpr int side = 18;

/// The application's mark is a template: only its shape counts.
void draw(QPainter& painter, const QRect& frame, const QColor& tint);
/// On a plate of its own, since a tray may have any colour and tints nothing.
QIcon statusIcon();

} // namespace tolvi::MenuBarIcon
