#include "TolviMascot/Face/TolviFaceRenderer.h"

#include "TolviMascot/Drawing.h"

namespace tolvi::TolviFaceRenderer {
namespace {

using namespace Drawing;

void drawSignal(QPainter& painter, const QColor& ink) {
    constexpr QPointF center(742, 230);
    painter.fillPath(circle(center, 21.08), ink);
    for (const double radius : {70.06, 129.58}) {
        // From straight above the centre to straight right of it; Qt's angles run anticlockwise.
        QPainterPath arc(center - QPointF(0, radius));
        arc.arcTo(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius, 90, -90);
        painter.strokePath(arc, roundPen(ink, 24.8));
    }
}

} // namespace

void draw(QPainter& painter, const TolviFaceColors& colors, MascotMouth mouth, double cornerRadius) {
    // The head is filled as a shape rather than through a clip, which QPainter would not antialias.
    painter.fillPath(roundedRect({0, 0, designSide, designSide}, designSide * cornerRadius), color(colors.body));
    drawSignal(painter, color(colors.wifi));
    for (const double left : {282.0, 572.0}) {
        painter.fillPath(roundedRect({left, 352, 170, 250}, 85), color(colors.eye));
        painter.fillPath(circle({left + 108, 428}, 38), color(colors.pupil));
    }
    painter.fillPath(roundedRect({356, 690, 312, 96}, 34), color(colors.mouth));
    for (std::size_t index = 0; const double left : {380.0, 448.0, 524.0, 592.0}) {
        const Rgb fill = mouth == MascotMouth::mono ? colors.mono : TolviFaceColors::apps[index++];
        painter.fillPath(roundedRect({left, 712, 52, 52}, 14), color(fill));
    }
}

} // namespace tolvi::TolviFaceRenderer
