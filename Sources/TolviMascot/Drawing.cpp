#include "TolviMascot/Drawing.h"

#include <numbers>

namespace tolvi::Drawing {

QColor color(Rgb rgb) {
    return QColor::fromRgb(rgb);
}

QColor color(const MascotRGB& rgb) {
    return QColor::fromRgbF(static_cast<float>(rgb.r), static_cast<float>(rgb.g), static_cast<float>(rgb.b));
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    constexpr double earlyStart = 1.35;
    radius = std::max(0.0, std::min({radius, rect.width() / 2, rect.height() / 2}));
    const double reachX = std::min(radius * earlyStart, rect.width() / 2);
    const double reachY = std::min(radius * earlyStart, rect.height() / 2);
    // The handles put the middle of each curve where the middle of a quarter circle would be.
    const double middle = radius * (1 - std::numbers::sqrt2 / 2);
    const double handleX = (8 * middle - reachX) / 3;
    const double handleY = (8 * middle - reachY) / 3;

    const double left = rect.left();
    const double top = rect.top();
    const double right = rect.right();
    const double bottom = rect.bottom();
    QPainterPath path({left + reachX, top});
    path.setFillRule(Qt::WindingFill);
    path.lineTo(right - reachX, top);
    path.cubicTo(right - handleX, top, right, top + handleY, right, top + reachY);
    path.lineTo(right, bottom - reachY);
    path.cubicTo(right, bottom - handleY, right - handleX, bottom, right - reachX, bottom);
    path.lineTo(left + reachX, bottom);
    path.cubicTo(left + handleX, bottom, left, bottom - handleY, left, bottom - reachY);
    path.lineTo(left, top + reachY);
    path.cubicTo(left, top + handleY, left + handleX, top, left + reachX, top);
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF center, double radius) {
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

QPen roundPen(const QColor& color, double width) {
    return {color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

void shadow(QPainter& painter, const QPainterPath& shape, double opacity, double radius, double drop) {
    constexpr int rings = 3;
    const Layer layer(painter, opacity / (2 * rings));
    painter.translate(0, drop);
    for (int ring = 1; ring <= rings; ++ring) {
        painter.strokePath(shape, roundPen(Qt::black, 2 * radius * ring / rings));
    }
    painter.fillPath(shape, Qt::black);
}

void enterDesignSpace(QPainter& painter, QSizeF size) {
    const double side = std::min(size.width(), size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    painter.scale(side / designSide, side / designSide);
}

void rotateAbout(QPainter& painter, QPointF pivot, double degrees) {
    painter.translate(pivot);
    painter.rotate(degrees);
    painter.translate(-pivot);
}

Layer::Layer(QPainter& painter, double opacity) : painter_(painter) {
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
}

Layer::~Layer() {
    painter_.restore();
}

} // namespace tolvi::Drawing
