#pragma once

#include <cstdint>

namespace tolvi {

/// An sRGB colour as 0xRRGGBB. The top byte is ignored.
using Rgb = std::uint32_t;

/// An sRGB colour that can be blended; each channel runs from 0 to 1.
struct MascotRGB {
    double r = 0;
    double g = 0;
    double b = 0;

    constexpr MascotRGB(double red, double green, double blue) : r(red), g(green), b(blue) {}
    constexpr explicit MascotRGB(Rgb rgb)
        : MascotRGB((rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0) {}

    /// `amount` is clamped to 0...1.
    MascotRGB tint(const MascotRGB& other, double amount) const;
    /// The relative luminance of WCAG 2.0.
    double luminance() const;

    bool operator==(const MascotRGB&) const = default;
};

} // namespace tolvi
