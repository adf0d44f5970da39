#include "TolviCamera/CameraGeometry.h"

#include "TolviBase/Values/Numbers.h"

#include <array>

namespace tolvi::CameraGeometry {

Transform Transform::followedBy(const Transform& next) const {
    return {.a = a * next.a + b * next.c,
            .b = a * next.b + b * next.d,
            .c = c * next.a + d * next.c,
            .d = c * next.b + d * next.d,
            .tx = tx * next.a + ty * next.c + next.tx,
            .ty = tx * next.b + ty * next.d + next.ty};
}

Size upright(Size picture, int rotation) {
    return (rotation & 1) != 0 ? Size{picture.height, picture.width} : picture;
}

Rect fit(Size picture, Size frame) {
    if (std::min({picture.width, picture.height, frame.width, frame.height}) <= 0) return {};
    const double scale =
        std::min(static_cast<double>(frame.width) / picture.width, static_cast<double>(frame.height) / picture.height);
    const auto span = [scale](int side, int room) {
        const int length = std::min(roundedCast<int>(side * scale) & ~1, room);
        const int offset = (room - length) / 4 * 2;
        return std::pair<double, double>(offset, length);
    };
    const auto [x, width] = span(picture.width, frame.width);
    const auto [y, height] = span(picture.height, frame.height);
    return {x, y, width, height};
}

Transform transform(Size picture, int rotation, bool mirror, const Rect& target) {
    const double w = picture.width;
    const double h = picture.height;
    const std::array<Transform, 4> turns{{{}, {0, -1, 1, 0, 0, w}, {-1, 0, 0, -1, w, h}, {0, 1, -1, 0, h, 0}}};
    const Size turned = upright(picture, rotation);

    Transform result = turns[rotation & 3];
    if (mirror) result = result.followedBy({.a = -1, .tx = static_cast<double>(turned.width)});
    return result.followedBy({.a = target.width / std::max(turned.width, 1),
                              .d = target.height / std::max(turned.height, 1),
                              .tx = target.x,
                              .ty = target.y});
}

} // namespace tolvi::CameraGeometry
