#include "TolviScreen/Video/SyntheticSource.h"

#include <array>

namespace tolvi {
namespace {

struct Colour {
    std::uint8_t y;
    std::uint8_t cb;
    std::uint8_t cr;
};

struct Box {
    int left;
    int top;
    int width;
    int height;
};

constexpr std::uint8_t white = 235;
constexpr std::uint8_t black = 16;
constexpr std::uint8_t neutral = 128;

constexpr std::array<Colour, 8> bars{{{235, 128, 128},
                                      {210, 16, 146},
                                      {170, 166, 16},
                                      {145, 54, 34},
                                      {106, 202, 222},
                                      {81, 90, 240},
                                      {41, 240, 110},
                                      {90, 170, 160}}};

/// From bit 0: top, upper right, lower right, bottom, lower left, upper left, middle.
constexpr std::array<std::uint8_t, 10> segments{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void fillPlane(Bytes& plane, int stride, int left, int top, int right, int bottom, std::uint8_t value) {
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) std::fill_n(plane.begin() + y * stride + left, right - left, value);
}

void fillGrey(YuvImage& picture, const Box& box, std::uint8_t luma) {
    const int right = std::min(box.left + box.width, picture.width);
    const int bottom = std::min(box.top + box.height, picture.height);
    if (box.left >= right || box.top >= bottom) return;
    fillPlane(picture.luma, picture.width, box.left, box.top, right, bottom, luma);
    for (Bytes* plane : {&picture.cb, &picture.cr}) {
        fillPlane(*plane, picture.chromaWidth(), box.left / 2, box.top / 2, (right + 1) / 2, (bottom + 1) / 2, neutral);
    }
}

void drawBars(YuvImage& picture, std::uint32_t frame) {
    const int barWidth = picture.width >= 16 ? picture.width / 8 : 2;
    const std::uint64_t shift = std::uint64_t{frame} * 4;
    const auto paint = [&](Bytes& plane, int step, std::uint8_t Colour::*component) {
        const int width = picture.width / step;
        for (int x = 0; x < width; ++x) plane[x] = bars[(x * step + shift) / barWidth % bars.size()].*component;
        for (auto row = plane.begin() + width; row != plane.end(); row += width) std::copy_n(plane.begin(), width, row);
    };
    paint(picture.luma, 1, &Colour::y);
    paint(picture.cb, 2, &Colour::cb);
    paint(picture.cr, 2, &Colour::cr);
}

void drawMarker(YuvImage& picture, std::uint32_t frame) {
    constexpr int framesPerSweep = 60;
    const int left = static_cast<int>(frame % framesPerSweep) * picture.width / framesPerSweep;
    const int width = picture.width >= 480 ? picture.width / 120 : 4;
    fillPlane(picture.luma, picture.width, left, 0, std::min(left + width, picture.width), picture.height, white);
}

void drawCounter(YuvImage& picture, std::uint32_t frame) {
    const std::string digits = std::to_string(frame);
    const int length = picture.height >= 80 ? picture.height / 10 : 8;
    const int stroke = length >= 12 ? length / 6 : 2;
    const int margin = length / 3;
    const int advance = length + margin;
    fillGrey(picture, {2 * margin, 2 * margin, static_cast<int>(digits.size()) * advance + margin, 2 * advance}, black);

    const int y = 3 * margin;
    for (int x = 3 * margin; const char digit : digits) {
        const std::array<Box, 7> strokes{{{x, y, length, stroke},
                                          {x + length - stroke, y, stroke, length},
                                          {x + length - stroke, y + length, stroke, length},
                                          {x, y + 2 * length - stroke, length, stroke},
                                          {x, y + length, stroke, length},
                                          {x, y, stroke, length},
                                          {x, y + length - stroke / 2, length, stroke}}};
        for (std::size_t bit = 0; bit < strokes.size(); ++bit) {
            if (segments[digit - '0'] >> bit & 1) fillGrey(picture, strokes[bit], white);
        }
        x += advance;
    }
}

} // namespace

SyntheticSource::SyntheticSource(PixelSize size)
    : picture_(YuvImage::blank(static_cast<int>(size.width & ~1), static_cast<int>(size.height & ~1))) {}

void SyntheticSource::draw(YuvImage& picture, std::uint32_t frame) {
    if (picture.luma.empty()) return;
    drawBars(picture, frame);
    drawMarker(picture, frame);
    drawCounter(picture, frame);
}

YuvView SyntheticSource::next() {
    draw(picture_, frameNumber_++);
    return picture();
}

} // namespace tolvi
