#include "TolviScreen/Stream/StreamGeometry.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi::StreamGeometry {
namespace {

constexpr std::int64_t minSide = 64;

double ratio(std::int64_t a, std::int64_t b) {
    return static_cast<double>(a) / static_cast<double>(b);
}

double mapAxis(std::uint16_t position, double origin, double extent) {
    const double limit = extent >= 1 ? origin + extent - 1 : origin;
    return std::min(std::max(origin + position / 65535.0 * extent, origin), limit);
}

} // namespace

PixelSize fit(PixelSize source, PixelSize client, std::int64_t maxLongSide) {
    if (source.isEmpty()) return {};
    const double scale = std::min({1.0, client.width < 1 ? 1 : ratio(client.width, source.width),
                                   client.height < 1 ? 1 : ratio(client.height, source.height),
                                   ratio(maxLongSide, std::max(source.width, source.height))});
    const auto scaled = [&](std::int64_t side) {
        return std::max(clampedCast<std::int64_t>(std::floor(static_cast<double>(side) * scale)) & ~1, minSide);
    };
    return {scaled(source.width), scaled(source.height)};
}

Rect aspectFit(PixelSize content, double boxWidth, double boxHeight) {
    const Rect box{0, 0, boxWidth, boxHeight};
    if (content.isEmpty() || box.isEmpty()) return box;
    const auto width = static_cast<double>(content.width);
    const auto height = static_cast<double>(content.height);
    const double scale = std::min(boxHeight / height, boxWidth / width);
    return {(boxWidth - width * scale) * 0.5, (boxHeight - height * scale) * 0.5, width * scale, height * scale};
}

Point map(std::uint16_t u, std::uint16_t v, const Rect& onto) {
    return {mapAxis(u, onto.x, onto.width), mapAxis(v, onto.y, onto.height)};
}

} // namespace tolvi::StreamGeometry
