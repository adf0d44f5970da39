#pragma once

#include <string_view>
#include <vector>

#include <QFont>

class QColor;
class QPainter;
class QPointF;

/// The application's icons, by the symbol names that texts and the host use. Symbols.tsv lists them.
namespace tolvi::Symbols {

std::vector<std::string_view> names();

/// The side of the square that a symbol takes beside text in `font`.
int side(const QFont& font);

/// Sized and weighted to go with `font`. A name that is not listed draws nothing.
void draw(QPainter& painter, std::string_view name, QPointF center, const QFont& font, const QColor& color);

} // namespace tolvi::Symbols
