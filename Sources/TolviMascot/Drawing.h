#pragma once

#include "TolviMascot/Rgb.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

/// What the face, the mascot and the controls share of drawing.
namespace tolvi::Drawing {

/// The side of the square in which the face and the mascot are designed.
inline constexpr double designSide = 1024;

QColor color(Rgb rgb);
QColor color(const MascotRGB& rgb);

/// With continuous corners: each leaves its edges early and bends gradually, where there is room for that.
QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath circle(QPointF center, double radius);
/// With round caps and joins.
QPen roundPen(const QColor& color, double width);

/// A soft black shadow under `shape`, reaching `radius` beyond it.
void shadow(QPainter& painter, const QPainterPath& shape, double opacity, double radius, double drop);

/// Maps the design square onto the largest square centred in `size`, and turns antialiasing on.
void enterDesignSpace(QPainter& painter, QSizeF size);
void rotateAbout(QPainter& painter, QPointF pivot, double degrees);

/// Undoes at its end what was done to the painter meanwhile. Its opacity multiplies the painter's.
class Layer {
public:
    explicit Layer(QPainter& painter, double opacity = 1);
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer();

private:
    QPainter& painter_;
};

} // namespace tolvi::Drawing
