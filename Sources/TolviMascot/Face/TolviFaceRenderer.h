#pragma once

#include "TolviMascot/Face/TolviFaceColors.h"

class QPainter;

namespace tolvi::TolviFaceRenderer {

/// Paints in the design space (`Drawing::enterDesignSpace`). The head's corner radius is a fraction of its side.
void draw(QPainter& painter, const TolviFaceColors& colors, MascotMouth mouth, double cornerRadius);

} // namespace tolvi::TolviFaceRenderer
