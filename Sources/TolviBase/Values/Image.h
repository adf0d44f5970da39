#pragma once

#include "TolviBase/Values/Bytes.h"

namespace tolvi {

/// Pixels that someone else owns: rows from the top, four bytes a pixel in the order blue, green, red, alpha.
struct ImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; ///< Bytes from one row to the next.

    const std::uint8_t* row(int y) const { return pixels + std::ptrdiff_t{y} * stride; }
};

/// The owning form of `ImageView`, with no gap between rows.
struct Image {
    int width = 0;
    int height = 0;
    Bytes pixels;

    /// Transparent black.
    static Image blank(int width, int height) {
        return {width, height, Bytes(static_cast<std::size_t>(width) * height * 4)};
    }

    int stride() const { return width * 4; }
    std::uint8_t* row(int y) { return pixels.data() + std::ptrdiff_t{y} * stride(); }
    ImageView view() const { return {pixels.data(), width, height, stride()}; }
};

} // namespace tolvi
