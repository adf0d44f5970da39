#include "TolviScreen/Stream/ScreenShape.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi {
namespace {

std::int64_t even2(std::int64_t value) {
    return value < 3 ? 2 : value & ~1;
}

double factor(DisplaySize size) {
    if (size == DisplaySize::larger) return 1.25;
    return size == DisplaySize::more ? 0.8 : 1.0;
}

} // namespace

std::optional<DisplaySize> displaySizeNamed(std::string_view name) {
    if (name == "larger") return DisplaySize::larger;
    if (name == "default") return DisplaySize::standard;
    if (name == "more") return DisplaySize::more;
    return std::nullopt;
}

ScreenInsets::ScreenInsets(std::int64_t topInset, std::int64_t leftInset, std::int64_t bottomInset,
                           std::int64_t rightInset)
    : top(std::max<std::int64_t>(topInset, 0)), left(std::max<std::int64_t>(leftInset, 0)),
      bottom(std::max<std::int64_t>(bottomInset, 0)), right(std::max<std::int64_t>(rightInset, 0)) {}

PixelSize ScreenShape::logical(PixelSize pixels, DisplaySize size) {
    if (pixels.isEmpty()) return {minShortSide, minShortSide};
    const double divisor = backingScale * factor(size);
    double width = static_cast<double>(pixels.width) / divisor;
    double height = static_cast<double>(pixels.height) / divisor;
    const auto scaleBy = [&](double scale) {
        width *= scale;
        height *= scale;
    };
    if (const double side = std::min(width, height); side < minShortSide) scaleBy(minShortSide / side);
    if (const double side = std::max(width, height); side > maxLongSide) scaleBy(maxLongSide / side);
    return {even2(roundedCast<std::int64_t>(width)), even2(roundedCast<std::int64_t>(height))};
}

std::int64_t ScreenShape::maxBacking(PixelSize pixels) {
    const PixelSize points = logical(pixels, DisplaySize::more);
    return std::min(std::max(points.width, points.height), maxLongSide) * backingScale;
}

ScreenShape::Cutout ScreenShape::cutout(std::int64_t orientation, bool hasCutout) {
    if (!hasCutout) return Cutout::none;
    switch (orientation) {
    case 2: return Cutout::bottom;
    case 3: return Cutout::left;
    case 4: return Cutout::right;
    default: return Cutout::top;
    }
}

bool ScreenShape::hasCutout(const ScreenInsets& safe, double scale) {
    constexpr double minCutoutPoints = 32;
    return static_cast<double>(std::max({safe.top, safe.left, safe.right})) / std::max(scale, 1.0) >= minCutoutPoints;
}

ScreenShape::Area ScreenShape::area(PixelSize full, const ScreenInsets& safe, Cutout cutout) {
    const auto without = [](std::int64_t side, std::int64_t inset) { return even2(side - std::min(inset, side / 4)); };
    Area area{0, 0, {even2(full.width), even2(full.height)}};
    switch (cutout) {
    case Cutout::none: break;
    case Cutout::top:
        area.size.height = without(full.height, safe.top);
        area.y = full.height - area.size.height;
        break;
    case Cutout::left:
        area.size.width = without(full.width, safe.left);
        area.x = full.width - area.size.width;
        break;
    case Cutout::right: area.size.width = without(full.width, safe.right); break;
    case Cutout::bottom: area.size.height = without(full.height, safe.bottom); break;
    }
    return area;
}

} // namespace tolvi
