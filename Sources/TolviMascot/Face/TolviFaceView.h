#pragma once

#include "TolviMascot/Face/TolviFaceColors.h"

#include <QWidget>

namespace tolvi {

/// The static face, in the largest square that fits.
class TolviFaceView : public QWidget {
public:
    /// `cornerRadius` is a fraction of the side.
    TolviFaceView(const TolviFaceColors& colors, MascotMouth mouth, double cornerRadius, QWidget* parent = nullptr);

    void setLook(const TolviFaceColors& colors, MascotMouth mouth);

private:
    void paintEvent(QPaintEvent*) override;

    TolviFaceColors colors_;
    MascotMouth mouth_;
    double cornerRadius_;
};

} // namespace tolvi
