#pragma once

#include "TolviMascot/Animation/MascotEngine.h"

class QPainter;
class QSizeF;

namespace tolvi::MascotRenderer {

/// One frame, in the largest square centred in `size`.
void draw(QPainter& painter, const QSizeF& size, const MascotPose& pose, const MascotEngine& engine, double now,
          bool reducedMotion);

} // namespace tolvi::MascotRenderer
