#include "TolviLinux/Capture/PictureConverter.h"

#include <libyuv/convert.h>
#include <libyuv/scale.h>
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
    return result;
}

YuvView PictureConverter::yuv(ImageView source, int width, int height) {
    source = trimmed(source, width, height);
    reserve(full_, source.width, source.height);
    libyuv::ARGBToI420(source.pixels, source.stride, full_.luma.data(), full_.width, full_.cb.data(),
                       full_.chromaWidth(), full_.cr.data(), full_.chromaWidth(), full_.width, full_.height);
    if (source.width == width && source.height == height) return full_.view();

    reserve(scaled_, width, height);
    libyuv::I420Scale(full_.luma.data(), full_.width, full_.cb.data(), full_.chromaWidth(), full_.cr.data(),
                      full_.chromaWidth(), full_.width, full_.height, scaled_.luma.data(), width, scaled_.cb.data(),
                      scaled_.chromaWidth(), scaled_.cr.data(), scaled_.chromaWidth(), width, height,
                      libyuv::kFilterBox);
    return scaled_.view();
}

} // namespace tolvi
