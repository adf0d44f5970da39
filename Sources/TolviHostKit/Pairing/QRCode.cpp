#include "TolviHostKit/Pairing/QRCode.h"

#include <algorithm>

#include <qrcodegen.hpp>

namespace tolvi::QRCode {

std::optional<Image> image(std::string_view text, int scale) try {
    using qrcodegen::QrCode;
    constexpr int border = 1;
    constexpr int bestMask = -1;
    if (scale < 1) return std::nullopt;
    const QrCode code = QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(toBytes(text))}, QrCode::Ecc::MEDIUM,
                                               QrCode::MIN_VERSION, QrCode::MAX_VERSION, bestMask, /*boostEcl=*/false);
    const int side = (code.getSize() + 2 * border) * scale;
    Image picture = Image::blank(side, side);
    std::ranges::fill(picture.pixels, 0xFF);
    for (int y = 0; y < side; ++y) {
        std::uint8_t* pixel = picture.row(y);
        for (int x = 0; x < side; ++x, pixel += 4) {
            if (code.getModule(x / scale - border, y / scale - border)) std::fill_n(pixel, 3, 0);
        }
    }
    return picture;
} catch (const qrcodegen::data_too_long&) {
    return std::nullopt;
}

} // namespace tolvi::QRCode
