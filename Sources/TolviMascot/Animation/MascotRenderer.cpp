#include "TolviMascot/Animation/MascotRenderer.h"

#include "TolviMascot/Animation/Props.h"
#include "TolviMascot/Drawing.h"

#include <numbers>

namespace tolvi::MascotRenderer {
namespace {

using namespace Drawing;

constexpr QPointF eyes[] = {{420, 470}, {604, 470}};
constexpr QPointF bodyPivot(512, 754);
constexpr QPointF antennaPivot(512, 214);
constexpr QPointF tipCenter(512, 146);

/// Of the antenna's tip and the base: dimming wins over light.
QColor glow(double dim, double light, const MascotRGB& accent) {
    return color(dim > 0 ? Palette::soft.tint(Palette::surface, dim) : Palette::soft.tint(accent, light));
}

void drawSleepBubbles(QPainter& painter, double phase) {
    if (phase <= 0 || phase >= 1) return;
    const Layer layer(painter, 0.8 * std::sin(std::numbers::pi * phase));
    painter.translate(0, 150 - 110 * phase);
    painter.fillPath(roundedRect({600, 0, 34, 34}, 6), color(Palette::soft));
    painter.fillPath(roundedRect({660, 0, 24, 24}, 5), color(Palette::soft));
}

void drawAntenna(QPainter& painter, const MascotPose& pose, const MascotLook& look, const MascotRGB& accent) {
    const Layer antenna(painter);
    painter.translate(0, pose.antY);
    rotateAbout(painter, antennaPivot, pose.antRot);
    if (pose.ring > 0 && pose.ring < 1) {
        const Layer ring(painter, 0.6 * (1 - pose.ring));
        painter.strokePath(circle(tipCenter, 32 + 60 * pose.ring), roundPen(color(accent), 10));
    }
    painter.fillPath(roundedRect({498, 150, 28, 84}, 14), color(look.body));
    painter.fillPath(circle(tipCenter, 32 * pose.tipScale), glow(pose.tipDim, pose.tipLight, accent));
}

/// QPainter does not antialias a clip, so the eye is painted whole and then covered by all that the lids and its own
/// outline leave of the head around it. The upper lid covers `topLid` of the eye; the lower one is measured from 4
/// units below the eye, so it covers 4 units less than `bottomLid`.
void drawEye(QPainter& painter, QPointF center, const MascotPose& pose, const MascotLook& look) {
    constexpr double lidOverhang = 4;
    const QRectF eye(center.x() - 52, center.y() - 78, 104, 156);
    const double openTop = eye.top() + std::max(pose.topLid, 0.0);
    const double openBottom = eye.bottom() - std::max(pose.bottomLid - lidOverhang, 0.0);
    if (openTop >= openBottom) return;

    const QRectF open(QPointF(eye.left(), openTop), QPointF(eye.right(), openBottom));
    const QPointF gaze(std::clamp(pose.pupilDX, -26.0, 26.0), std::clamp(pose.pupilDY, -48.0, 48.0));
    painter.fillRect(open.adjusted(-4, 0, 4, 0), color(look.face.eye));
    painter.fillPath(circle(center + gaze, pose.pupilR), color(look.face.pupil));

    const QRectF socket = eye.adjusted(-36, -36, 36, 36);
    QPainterPath rim = roundedRect(eye, 52);
    rim.addRect(socket);
    rim.setFillRule(Qt::OddEvenFill);
    painter.fillPath(rim, color(look.body));
    if (openTop > eye.top())
        painter.fillRect(QRectF(socket.topLeft(), QPointF(socket.right(), openTop)), color(look.body));
    if (openBottom < eye.bottom()) {
        painter.fillRect(QRectF(QPointF(socket.left(), openBottom), socket.bottomRight()), color(look.body));
    }
}

void drawHead(QPainter& painter, const MascotPose& pose, const MascotLook& look) {
    painter.fillPath(roundedRect({232, 214, 560, 540}, 170), color(look.body));
    for (const QPointF eye : eyes) drawEye(painter, eye + QPointF(0, pose.eyesY), pose, look);

    const double curve = std::clamp(pose.mouth, -1.0, 1.0);
    const double halfWidth = 34 - 8 * std::abs(curve);
    QPainterPath mouth({512 - halfWidth, 628});
    mouth.quadTo(512, 628 + 34 * curve, 512 + halfWidth, 628);
    painter.strokePath(mouth, roundPen(color(look.face.ink), 16));
}

} // namespace

void draw(QPainter& painter, const QSizeF& size, const MascotPose& pose, const MascotEngine& engine, double now,
          bool reducedMotion) {
    const auto drawProps = [&](bool worn) {
        for (const Prop prop : allProps) {
            const double opacity =
                (prop >= Prop::sunglasses) == worn ? engine.propOpacity(prop, now, reducedMotion) : 0;
            if (opacity <= 0) continue;
            const Layer layer(painter, opacity);
            const Point offset = MascotEngine::propOffset(prop, now, reducedMotion);
            painter.translate(offset.x, offset.y);
            Props::draw(painter, prop);
        }
    };
    const MascotRGB accent = engine.accent(now);

    const Layer frame(painter);
    enterDesignSpace(painter, size);
    drawProps(false);
    drawSleepBubbles(painter, pose.zzz);
    {
        const Layer body(painter);
        painter.translate(bodyPivot + QPointF(pose.bodyX, pose.bodyY));
        painter.rotate(pose.bodyRot);
        painter.scale(pose.bodySX, pose.bodySY);
        painter.translate(-bodyPivot);
        drawAntenna(painter, pose, engine.look(), accent);
        drawHead(painter, pose, engine.look());
        drawProps(true);
    }
    painter.fillPath(roundedRect({512 - pose.baseW / 2, 784 + pose.baseY, pose.baseW, 56}, 28),
                     glow(pose.baseDim, pose.baseLight, accent));
}

} // namespace tolvi::MascotRenderer
