// Every transform here is a scaling, perhaps a swap of the axes, and flips. So each plane is scaled once and copied
// once, with a flip of its rows being no more than a negative stride.

#include "TolviCamera/CameraCompositor.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCamera/CameraGeometry.h"

#include <array>

#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>

namespace tolvi {
namespace {

/// A plane's share of video range, whose black is 16 in luma and 128 in chroma.
struct Levels {
    int black;
    int fullRangeBlack;
    int span;
};

constexpr Levels lumaLevels{16, 0, 219};
constexpr Levels chromaLevels{128, 128, 224};

template <class Sample>
struct Area {
    Sample* samples;
    int stride;
    Size size;

    Sample* row(int y) const { return samples + std::ptrdiff_t{y} * stride; }
    Area upsideDown(bool isWanted) const { return isWanted ? Area{row(size.height - 1), -stride, size} : *this; }
};

using Source = Area<const std::uint8_t>;
using Target = Area<std::uint8_t>;

/// In rows from the top: the swap comes first, and the flips apply to its result.
struct Orientation {
    bool swapsAxes;
    bool flipsX;
    bool flipsY;

    static Orientation of(const CameraGeometry::Transform& transform) {
        // The transform's y grows upward, which inverts the two terms that cross the axes.
        return {transform.a == 0, transform.a < 0 || transform.c > 0, transform.d < 0 || transform.b > 0};
    }
};

void scale(const Source& from, const Target& to) {
    libyuv::ScalePlane(from.samples, from.stride, from.size.width, from.size.height, to.samples, to.stride,
                       to.size.width, to.size.height, libyuv::kFilterBox);
}

void draw(Source from, Target to, Orientation orientation, Bytes& scratch) {
    to = to.upsideDown(orientation.flipsY);
    if (!orientation.swapsAxes && !orientation.flipsX && !orientation.flipsY) return scale(from, to);

    const Size size = CameraGeometry::upright(to.size, orientation.swapsAxes ? 1 : 0);
    if (size != from.size) {
        scratch.resize(std::max(scratch.size(), static_cast<std::size_t>(size.width) * size.height));
        scale(from, {scratch.data(), size.width, size});
        from = {scratch.data(), size.width, size};
    }
    if (orientation.swapsAxes) {
        from = from.upsideDown(orientation.flipsX);
        libyuv::TransposePlane(from.samples, from.stride, to.samples, to.stride, size.width, size.height);
    } else {
        const auto copy = orientation.flipsX ? libyuv::MirrorPlane : libyuv::CopyPlane;
        copy(from.samples, from.stride, to.samples, to.stride, size.width, size.height);
    }
}

void narrowToVideoRange(const Target& area, Levels levels) {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        table[value] = roundedCast<std::uint8_t>(levels.black + (value - levels.fullRangeBlack) * levels.span / 255.0);
    }
    for (int y = 0; y < area.size.height; ++y) {
        for (std::uint8_t& sample : std::span(area.row(y), area.size.width)) sample = table[sample];
    }
}

} // namespace

YuvImage CameraCompositor::compose(const YuvView& picture, int rotation, bool mirror) {
    YuvImage frame = YuvImage::blank(outWidth_, outHeight_);
    render(picture, rotation, mirror, frame);
    return frame;
}

void CameraCompositor::render(const YuvView& picture, int rotation, bool mirror, YuvImage& frame) {
    const Size size{picture.width, picture.height};
    const Size frameSize{outWidth_, outHeight_};
    const Rect place = CameraGeometry::fit(CameraGeometry::upright(size, rotation), frameSize);
    const Size shown{static_cast<int>(place.width), static_cast<int>(place.height)};
    if (shown != frameSize || shown != Size{frame.width, frame.height}) renderBlack(frame);
    if (place.isEmpty()) return;

    const auto orientation = Orientation::of(CameraGeometry::transform(size, rotation, mirror, place));
    const auto left = static_cast<int>(place.x);
    const auto top = static_cast<int>(outHeight_ - place.maxY());
    const auto drawPlane = [&](const YuvView::Plane& from, Bytes& to, int step, Levels levels) {
        const auto reduced = [step](Size full) {
            return Size{(full.width + step - 1) / step, (full.height + step - 1) / step};
        };
        const int stride = reduced(frameSize).width;
        const Target target{to.data() + std::ptrdiff_t{top / step} * stride + left / step, stride, reduced(shown)};
        draw({from.samples, from.stride, reduced(size)}, target, orientation, scaled_);
        if (picture.isFullRange) narrowToVideoRange(target, levels);
    };
    drawPlane(picture.luma, frame.luma, 1, lumaLevels);
    drawPlane(picture.cb, frame.cb, 2, chromaLevels);
    drawPlane(picture.cr, frame.cr, 2, chromaLevels);
}

void CameraCompositor::renderBlack(YuvImage& frame) const {
    if (frame.width != outWidth_ || frame.height != outHeight_)
        throw std::invalid_argument("a frame of the wrong size");
    std::ranges::fill(frame.luma, std::uint8_t{lumaLevels.black});
    std::ranges::fill(frame.cb, std::uint8_t{chromaLevels.black});
    std::ranges::fill(frame.cr, std::uint8_t{chromaLevels.black});
}

} // namespace tolvi
