#pragma once

#include "TolviScreen/Stream/StreamGeometry.h"

#include <optional>
#include <string_view>

namespace tolvi {

/// How large things look on the virtual display. `standard` is "default" on the wire.
enum class DisplaySize { larger, standard, more };

std::optional<DisplaySize> displaySizeNamed(std::string_view name);

/// The margins of a phone's screen that are not safe to draw in, in pixels.
struct ScreenInsets {
    ScreenInsets(std::int64_t topInset, std::int64_t leftInset, std::int64_t bottomInset, std::int64_t rightInset);

    std::int64_t top;
    std::int64_t left;
    std::int64_t bottom;
    std::int64_t right;

    bool operator==(const ScreenInsets&) const = default;
};

/// The shape of a phone's screen, and of the virtual display made for it.
namespace ScreenShape {

inline constexpr std::int64_t minShortSide = 320;
inline constexpr std::int64_t maxLongSide = 3200;
/// The virtual display's pixels to a point.
inline constexpr std::int64_t backingScale = 2;

/// The edge that holds the notch or the camera.
enum class Cutout { none, top, left, right, bottom };

struct Area {
    std::int64_t x = 0;
    std::int64_t y = 0;
    PixelSize size;

    bool operator==(const Area&) const = default;
};

/// The virtual display's size in points.
PixelSize logical(PixelSize pixels, DisplaySize size);
/// The virtual display's longest side in pixels, under any preset.
std::int64_t maxBacking(PixelSize pixels);

/// `orientation` is the phone's code: 1 upright, 2 upside down, 3 and 4 with its top on the left and on the right.
Cutout cutout(std::int64_t orientation, bool hasCutout);
bool hasCutout(const ScreenInsets& safe, double scale);
/// The screen without the cutout's edge.
Area area(PixelSize full, const ScreenInsets& safe, Cutout cutout);

} // namespace ScreenShape
} // namespace tolvi
