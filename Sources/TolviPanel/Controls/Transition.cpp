#include "TolviPanel/Controls/Transition.h"

#include <QWidget>

namespace tolvi {

Transition::Transition(const QWidget& widget, DesktopPreferences& preferences, Seconds duration,
                       std::function<void()> moved)
    : widget_(widget), preferences_(preferences), moved_(std::move(moved)) {
    animation_.setDuration(qRound(duration / 1ms));
    animation_.setEasingCurve(QEasingCurve::OutQuad);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, &animation_, [this](const QVariant& value) {
        // It also reports while it is being set up.
        if (animation_.state() == QAbstractAnimation::Running) setFraction(value.toDouble());
    });
}

void Transition::moveTo(bool end) {
    if (std::exchange(end_, end) == end) return;
    animation_.stop();
    const double target = end ? 1 : 0;
    if (!widget_.isVisible() || preferences_.reducesMotion()) return setFraction(target);
    animation_.setStartValue(fraction_);
    animation_.setEndValue(target);
    animation_.start();
}

void Transition::setFraction(double fraction) {
    fraction_ = fraction;
    moved_();
}

} // namespace tolvi
