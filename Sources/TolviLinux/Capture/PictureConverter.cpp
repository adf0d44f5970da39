#include "TolviLinux/Capture/PictureConverter.h"

#include <algorithm>
#include <thread>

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

/// Whether it was made anew.
bool reserve(YuvImage& picture, int width, int height) {
    if (picture.width == width && picture.height == height) return false;
    picture = YuvImage::blank(width, height);
    return true;
}

/// A row of a scaled picture is made of the rows of the source about it.
constexpr int scaledMargin = 2;

/// Below this the conversion takes a fraction of a millisecond, less than waking threads would save.
constexpr std::int64_t bandedPixels = 2'500'000;

/// The first row of a band, even so that each band has whole rows of chroma.
int bandStart(int height, int band, int bands) {
    return band == bands ? height : static_cast<int>(std::int64_t{height} * band / bands) & ~1;
}

} // namespace

PictureConverter::PictureConverter(int helpers) : helpers_(helpers) {}

int PictureConverter::defaultHelpers() {
    // Converting is bound by the speed of the memory: a second thread halves its time, and more would only contend
    // for the memory with each other and with the encoder's threads, at more processor time a picture.
    constexpr int most = 1;
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 0, most);
}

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
YuvView PictureConverter::yuv(ImageView source, int width, int height, Rows changed) {
    source = trimmed(source, width, height);
    const bool isScaled = source.width != width || source.height != height;
    bool isNew =
        std::exchange(sourceSize_, std::pair{source.width, source.height}) != std::pair{source.width, source.height};
    if (isScaled && (scaled_.width != width || scaled_.height != height)) {
        scaled_ = Image::blank(width, height);
        isNew = true;
    }
    isNew |= reserve(picture_, width, height);
    // The rows of the picture to make again, from an even one so that they have whole rows of chroma.
    int first = 0;
    int last = height;
    if (!isNew) {
        const auto top = std::clamp(changed.top, 0, source.height);
        const auto bottom = std::clamp(changed.bottom, top, source.height);
        if (top == bottom) return picture_.view();
        // Enlarged, a row of the source reaches as many rows of the picture on either side.
        const int margin = isScaled ? scaledMargin + (height + source.height - 1) / source.height : 0;
        first = static_cast<int>(std::int64_t{top} * height / source.height) - margin;
        last = static_cast<int>((std::int64_t{bottom} * height + source.height - 1) / source.height) + margin;
        first = std::max(first, 0) & ~1;
        last = std::min(last + (last & 1), height);
    }
    if (!bands_ && helpers_ > 0 && std::int64_t{width} * height >= bandedPixels) {
        bands_ = std::make_unique<Bands>(helpers_);
    }
    const int count = bands_ && std::int64_t{width} * (last - first) >= bandedPixels ? bands_->count() : 1;
    // Each band scales its own rows and converts them, so that it reads only what it wrote.
    const auto convert = [&](int band) {
        const int start = std::max(bandStart(height, band, count), first);
        const int rows = std::min(bandStart(height, band + 1, count), last) - start;
        if (rows <= 0) return;
        ImageView rgb{source.pixels + std::ptrdiff_t{start} * source.stride, width, rows, source.stride};
        if (isScaled) {
            libyuv::ARGBScaleClip(source.pixels, source.stride, source.width, source.height, scaled_.pixels.data(),
                                  scaled_.stride(), width, height, 0, start, width, rows, libyuv::kFilterBox);
            rgb = {scaled_.row(start), width, rows, scaled_.stride()};
        }
        const std::ptrdiff_t chroma = std::ptrdiff_t{start / 2} * picture_.chromaWidth();
        libyuv::ARGBToI420(rgb.pixels, rgb.stride, picture_.luma.data() + std::ptrdiff_t{start} * width, width,
                           picture_.cb.data() + chroma, picture_.chromaWidth(), picture_.cr.data() + chroma,
                           picture_.chromaWidth(), width, rows);
    };
    if (count > 1) {
        bands_->run(convert);
    } else {
        convert(0);
    }
    return picture_.view();
}

} // namespace tolvi
