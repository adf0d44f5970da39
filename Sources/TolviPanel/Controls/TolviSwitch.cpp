#include "TolviPanel/Controls/TolviSwitch.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"

namespace tolvi {
namespace {

constexpr QSize trackSize(32, 18);
constexpr double trackRadius = trackSize.height() / 2.0;
constexpr double knobInset = 2;

QPainterPath track() {
    return Drawing::roundedRect({QPointF(), trackSize}, trackRadius);
}

} // namespace

TolviSwitch::TolviSwitch(DesktopPreferences& preferences, Action flip)
    : PlainButton(std::move(flip)), knob_(*this, preferences, 120ms, [this] { update(); }) {
    Accessibility::setRole(*this, QAccessible::CheckBox);
    setCheckable(true);
    setFixedSize(trackSize);
}

void TolviSwitch::setOn(bool on) {
    setChecked(on);
    knob_.moveTo(on);
}

bool TolviSwitch::hitButton(const QPoint& point) const {
    return track().contains(point + QPointF(0.5, 0.5));
}

void TolviSwitch::paintEvent(QPaintEvent*) {
    const MascotRGB off(Theme::switchOff.in(*this).rgb());
    const MascotRGB on(Theme::buttonFill.in(*this).rgb());
    const double x = std::lerp(trackRadius, width() - trackRadius, knob_.fraction());
    const QPainterPath knob = Drawing::circle({x, trackRadius}, trackRadius - knobInset);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(track(), Drawing::color(off.tint(on, knob_.fraction())));
    Drawing::shadow(painter, knob, 0.25, 0.8, 0.5);
    painter.fillPath(knob, Qt::white);
    painter.end();
    paintFocusRing(trackRadius, Theme::text);
}

} // namespace tolvi
