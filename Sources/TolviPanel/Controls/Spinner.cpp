#include "TolviPanel/Controls/Spinner.h"

#include "TolviMascot/Drawing.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Style/Theme.h"

namespace tolvi {
namespace {

constexpr int spokes = 8;
constexpr int stepMs = 100;

} // namespace

Spinner::Spinner(int side) {
    Accessibility::setRole(*this, QAccessible::Animation);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(side, side);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    painter.rotate(360.0 * leadingSpoke_ / spokes);
    for (int age = 0; age < spokes; ++age) {
        painter.setPen(Drawing::roundPen(Theme::secondary.faded(1 - 0.11 * age).in(*this), width() / 8.0));
        painter.drawLine(QPointF(0, -0.24 * width()), QPointF(0, -0.43 * width()));
        painter.rotate(-360.0 / spokes);
    }
}

void Spinner::showEvent(QShowEvent*) {
    timer_.start(stepMs, this);
}

void Spinner::hideEvent(QHideEvent*) {
    timer_.stop();
}

void Spinner::timerEvent(QTimerEvent*) {
    leadingSpoke_ = (leadingSpoke_ + 1) % spokes;
    update();
}

} // namespace tolvi
