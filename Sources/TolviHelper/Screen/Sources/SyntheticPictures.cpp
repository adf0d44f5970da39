#include "TolviHelper/Screen/Sources/SyntheticPictures.h"

#include <algorithm>

namespace tolvi {

/// Video range, BT.601.
Image SyntheticPictures::image() {
    const YuvView picture = pattern_.picture();
    Image image = Image::blank(picture.width, picture.height);
    const auto channel = [](double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); };
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* out = image.row(y);
        const std::uint8_t* cbRow = picture.cb.row(y / 2);
        const std::uint8_t* crRow = picture.cr.row(y / 2);
        for (int x = 0; x < picture.width; ++x, out += 4) {
            const int chroma = x / 2;
            const double luma = 1.164 * (picture.luma.row(y)[x] - 16);
            const double cb = cbRow[chroma] - 128;
            const double cr = crRow[chroma] - 128;
            out[0] = channel(luma + 2.017 * cb);
            out[1] = channel(luma - 0.392 * cb - 0.813 * cr);
            out[2] = channel(luma + 1.596 * cr);
            out[3] = 255;
        }
    }
    return image;
}

} // namespace tolvi
