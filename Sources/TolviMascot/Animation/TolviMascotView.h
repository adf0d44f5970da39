#pragma once

#include "TolviMascot/Animation/MascotEngine.h"
#include "TolviPlatform/DesktopPreferences.h"

#include <QBasicTimer>
#include <QWidget>

namespace tolvi {

/// The animated mascot, redrawn up to 60 times a second while it is shown.
class TolviMascotView : public QWidget {
public:
    TolviMascotView(MascotState state, const MascotLook& look, DesktopPreferences& preferences,
                    QWidget* parent = nullptr);

    /// Only a change counts, so that a state which has played out is not played again.
    void setState(MascotState state);
    void setLook(const MascotLook& look);
    const MascotEngine& engine() const { return engine_; }

private:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void timerEvent(QTimerEvent*) override;

    DesktopPreferences& preferences_;
    MascotState state_;
    MascotEngine engine_;
    QBasicTimer frames_;
};

} // namespace tolvi
