#pragma once

#include "TolviBase/Values/Geometry.h"

#include <cstdint>

namespace tolvi {

/// In pixels or in points.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelSize&) const = default;
};

namespace StreamGeometry {

inline constexpr std::int64_t defaultMaxLongSide = 2752;

/// The size to encode at: never enlarged, and then even and at least 64. A client side below 1 sets no limit.
PixelSize fit(PixelSize source, PixelSize client, std::int64_t maxLongSide);
/// The largest rectangle of the content's shape, centred in a box.
Rect aspectFit(PixelSize content, double boxWidth, double boxHeight);
/// `u` and `v` run from 0 to 65535 across the stream. The point stops one unit short of the far edges.
Point map(std::uint16_t u, std::uint16_t v, const Rect& onto);

} // namespace StreamGeometry
} // namespace tolvi
