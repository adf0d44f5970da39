#include "TolviMascot/Animation/Props.h"

#include "TolviMascot/Animation/MascotState.h"
#include "TolviMascot/Drawing.h"

#include <numbers>

namespace tolvi::Props {
namespace {

using namespace Drawing;

namespace Costume {
constexpr MascotRGB hat(0x4A3790);
constexpr MascotRGB band(0x3FCF98);
constexpr MascotRGB pumpkin(0xF5873D);
constexpr MascotRGB santa(0xE5484D);
constexpr MascotRGB snow(0xF4F1FF);
constexpr MascotRGB wool(0xF2656F);
constexpr MascotRGB rib(0xD9535C);
} // namespace Costume

void fill(QPainter& painter, const MascotRGB& paint, std::initializer_list<QPainterPath> shapes) {
    for (QPainterPath shape : shapes) {
        shape.setFillRule(Qt::WindingFill);
        painter.fillPath(shape, color(paint));
    }
}

QPainterPath box(double x, double y, double width, double height, double radius = 0) {
    return roundedRect({x, y, width, height}, radius);
}

/// Open; filling closes it.
QPainterPath poly(const QList<QPointF>& points) {
    QPainterPath path;
    path.addPolygon(points);
    return path;
}

QPainterPath star(QPointF center, double radius) {
    QList<QPointF> points;
    for (int corner = 0; corner < 8; ++corner) {
        const double angle = corner * std::numbers::pi / 4;
        points.append(center + QPointF(std::sin(angle), -std::cos(angle)) * radius * (corner % 2 == 0 ? 1 : 0.26));
    }
    return poly(points);
}

void sweat(QPainter& painter) {
    QPainterPath drop({760, 300});
    drop.quadTo(732, 352, 760, 372);
    drop.quadTo(788, 352, 760, 300);
    fill(painter, Palette::sky, {drop});
}

void sparkles(QPainter& painter) {
    fill(painter, Palette::sun, {star({200, 314}, 54), star({830, 230}, 40), star({860, 450}, 30)});
}

void pumpkin(QPainter& painter) {
    fill(painter, Costume::band, {box(152, 660, 18, 34, 8)});
    fill(painter, Costume::pumpkin, {box(90, 682, 142, 96, 48)});
    fill(painter, Palette::bg,
         {poly({{128, 714}, {146, 742}, {110, 742}}), poly({{194, 714}, {212, 742}, {176, 742}})});
    painter.strokePath(poly({{116, 754}, {136, 764}, {161, 754}, {186, 764}, {206, 754}}),
                       roundPen(color(Palette::bg), 10));
}

void sun(QPainter& painter) {
    painter.translate(176, 232);
    fill(painter, Palette::sun, {circle({}, 44)});
    for (int ray = 0; ray < 8; ++ray) {
        fill(painter, Palette::sun, {box(-8, -88, 16, 28, 8)});
        painter.rotate(45);
    }
}

void snow(QPainter& painter) {
    for (const QRectF& bar : {QRectF(130, 295, 68, 10), QRectF(850, 561, 52, 10), QRectF(118, 561, 44, 10)}) {
        const Layer flake(painter);
        for (int arm = 0; arm < 3; ++arm) {
            fill(painter, Costume::snow, {roundedRect(bar, 5)});
            rotateAbout(painter, bar.center(), 60);
        }
    }
}

void sunglasses(QPainter& painter) {
    fill(painter, Palette::bg, {box(350, 414, 140, 104, 44), box(534, 414, 140, 104, 44), box(486, 440, 52, 18, 9)});
    fill(painter, Costume::snow, {box(378, 434, 40, 14, 7), box(562, 434, 40, 14, 7)});
}

void scarf(QPainter& painter) {
    const auto onTail = [&](const MascotRGB& paint, const QPainterPath& shape) {
        const Layer tail(painter);
        rotateAbout(painter, {630, 700}, -6);
        fill(painter, paint, {shape});
    };
    onTail(Costume::wool, box(598, 688, 64, 88, 22));
    fill(painter, Costume::wool, {box(256, 666, 512, 52, 26)});
    onTail(Costume::snow, box(600, 744, 60, 14));
    fill(painter, Costume::snow, {box(340, 666, 18, 52), box(430, 666, 18, 52), box(520, 666, 18, 52)});
}

void beanie(QPainter& painter) {
    QPainterPath dome({300, 302});
    dome.cubicTo(300, 212, 404, 188, 512, 188);
    dome.cubicTo(620, 188, 724, 212, 724, 302);
    fill(painter, Costume::wool, {dome});
    fill(painter, Costume::rib, {box(394, 212, 12, 80, 6), box(506, 196, 12, 96, 6), box(618, 212, 12, 80, 6)});
    fill(painter, Costume::snow, {box(264, 282, 496, 60, 30)});
}

void witchHat(QPainter& painter) {
    rotateAbout(painter, {350, 236}, -12);
    QPainterPath brim;
    brim.addEllipse(210, 210, 280, 52);
    QPainterPath cone({262, 230});
    cone.lineTo(348, 104);
    cone.quadTo(336, 72, 292, 58);
    cone.quadTo(350, 40, 370, 92);
    cone.lineTo(438, 230);
    fill(painter, Costume::hat, {brim, cone});
    fill(painter, Costume::band, {poly({{264, 228}, {436, 228}, {424, 200}, {283, 200}})});
}

void santaHat(QPainter& painter) {
    rotateAbout(painter, {364, 236}, -8);
    QPainterPath body({262, 244});
    body.cubicTo(270, 150, 330, 96, 404, 98);
    body.cubicTo(452, 100, 478, 150, 480, 244);
    QPainterPath tip({404, 98});
    tip.cubicTo(330, 92, 246, 132, 214, 222);
    tip.lineTo(254, 236);
    tip.cubicTo(276, 176, 330, 140, 398, 138);
    fill(painter, Costume::santa, {body, tip});
    fill(painter, Costume::snow, {box(236, 214, 264, 52, 26), circle({206, 246}, 34)});
}

} // namespace

void draw(QPainter& painter, Prop prop) {
    switch (prop) {
    case Prop::sweat: return sweat(painter);
    case Prop::sparkles: return sparkles(painter);
    case Prop::pumpkin: return pumpkin(painter);
    case Prop::sun: return sun(painter);
    case Prop::snow: return snow(painter);
    case Prop::sunglasses: return sunglasses(painter);
    case Prop::scarf: return scarf(painter);
    case Prop::beanie: return beanie(painter);
    case Prop::witchHat: return witchHat(painter);
    case Prop::santaHat: return santaHat(painter);
    }
}

} // namespace tolvi::Props
