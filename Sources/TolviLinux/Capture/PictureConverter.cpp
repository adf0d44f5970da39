#include "TolviLinux/Capture/PictureConverter.h"

#include <libyuv/convert.h>
#include <libyuv/scale_argb.h>

namespace tolvi {
namespace {

/// Video sizes are rounded down to even. Scaling by that little would blur all for the sake of an edge.
ImageView trimmed(ImageView source, int width, int height) {
    const auto isNear = [](int side, int wanted) { return side >= wanted && side <= wanted + 2; };
    if (!isNear(source.width, width) || !isNear(source.height, height)) return source;
    return {source.pixels, width, height, source.stride};
}

void reserve(YuvImage& picture, int width, int height) {
    if (picture.width != width || picture.height != height) picture = YuvImage::blank(width, height);
}

} // namespace

Image PictureConverter::image(ImageView source, int width, int height) {
    source = trimmed(source, width, height);
    Image result = Image::blank(width, height);
    libyuv::ARGBScale(source.pixels, source.stride, source.width, source.height, result.pixels.data(), result.stride(),
                      width, height, libyuv::kFilterBox);
    // A picture taken from the screen has no alpha of its own.
    for (std::size_t alpha = 3; alpha < result.pixels.size(); alpha += 4) result.pixels[alpha] = 0xFF;
    return result;
}

// Scaling comes first, so that conversion reads only the pixels that remain.
YuvView PictureConverter::yuv(ImageView source, int width, int height) {
    source = trimmed(source, width, height);
    if (source.width != width || source.height != height) {
        if (scaled_.width != width || scaled_.height != height) scaled_ = Image::blank(width, height);
        libyuv::ARGBScale(source.pixels, source.stride, source.width, source.height, scaled_.pixels.data(),
                          scaled_.stride(), width, height, libyuv::kFilterBox);
        source = scaled_.view();
    }
    reserve(picture_, width, height);
    libyuv::ARGBToI420(source.pixels, source.stride, picture_.luma.data(), picture_.width, picture_.cb.data(),
                       picture_.chromaWidth(), picture_.cr.data(), picture_.chromaWidth(), picture_.width,
                       picture_.height);
    return picture_.view();
}

} // namespace tolvi
