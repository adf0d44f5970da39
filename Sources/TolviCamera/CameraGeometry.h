#pragma once

#include "TolviBase/Values/Geometry.h"

/// Where a camera picture goes in the output frame. Unlike on the desktop, the origin is the bottom-left corner and y
/// grows upward. A rotation counts quarter turns that are clockwise on screen.
namespace tolvi::CameraGeometry {

/// Takes (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct Transform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    Transform followedBy(const Transform& next) const;

    bool operator==(const Transform&) const = default;
};

Size upright(Size picture, int rotation);
/// The largest rectangle of the picture's shape, centred, that starts and ends on whole chroma samples.
Rect fit(Size picture, Size frame);
/// Turns a picture at the origin, then mirrors it, then stretches it onto `target`.
Transform transform(Size picture, int rotation, bool mirror, const Rect& target);

} // namespace tolvi::CameraGeometry
