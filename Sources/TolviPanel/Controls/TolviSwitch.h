#pragma once

#include "TolviPanel/Controls/Buttons.h"
#include "TolviPanel/Controls/Transition.h"

namespace tolvi {

/// A switch that holds no state of its own: a click only asks, and the knob moves when `setOn` says so.
class TolviSwitch : public PlainButton {
public:
    TolviSwitch(DesktopPreferences& preferences, Action flip);

    void setOn(bool on);

private:
    void paintEvent(QPaintEvent*) override;
    void nextCheckState() override {}
    bool hitButton(const QPoint& point) const override;

    Transition knob_;
};

} // namespace tolvi
