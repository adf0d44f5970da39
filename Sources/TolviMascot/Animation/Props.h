#pragma once

#include "TolviMascot/Animation/MascotLook.h"

class QPainter;

namespace tolvi::Props {

/// At its fixed place in the design space. It may leave the painter transformed.
void draw(QPainter& painter, Prop prop);

} // namespace tolvi::Props
