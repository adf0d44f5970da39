#pragma once

#include "TolviBase/Values/Bytes.h"

namespace tolvi {

/// A video picture that someone else owns: 8-bit Y'CbCr in three planes, the last two at half the width and height
/// (rounded up).
struct YuvView {
    struct Plane {
        const std::uint8_t* samples = nullptr;
        int stride = 0; ///< Bytes from one row to the next.

        const std::uint8_t* row(int y) const { return samples + std::ptrdiff_t{y} * stride; }
    };

    int width = 0;
    int height = 0;
    Plane luma;
    Plane cb;
    Plane cr;
    bool isFullRange = false; ///< Black is 0 and white 255, as only a decoded picture can have it.
};

/// The owning form of `YuvView`, with no gap between rows.
struct YuvImage {
    int width = 0;
    int height = 0;
    Bytes luma;
    Bytes cb;
    Bytes cr;

    /// Black, in video range.
    static YuvImage blank(int width, int height) {
        const auto chromaSize = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
        return {width, height, Bytes(static_cast<std::size_t>(width) * height, 16), Bytes(chromaSize, 128),
                Bytes(chromaSize, 128)};
    }

    int chromaWidth() const { return (width + 1) / 2; }
    YuvView view() const {
        return {width, height, {luma.data(), width}, {cb.data(), chromaWidth()}, {cr.data(), chromaWidth()}};
    }
};

} // namespace tolvi
