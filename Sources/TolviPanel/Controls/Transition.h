#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviPlatform/DesktopPreferences.h"

#include <QVariantAnimation>

class QWidget;

namespace tolvi {

/// Eases a fraction out to 1 or back to 0. It jumps while its widget is hidden or the user wants less motion.
class Transition {
public:
    Transition(const QWidget& widget, DesktopPreferences& preferences, Seconds duration, std::function<void()> moved);

    double fraction() const { return fraction_; }
    void moveTo(bool end);

private:
    void setFraction(double fraction);

    const QWidget& widget_;
    DesktopPreferences& preferences_;
    std::function<void()> moved_;
    bool end_ = false;
    double fraction_ = 0;
    QVariantAnimation animation_;
};

} // namespace tolvi
