#include "TolviBase/Values/Crypto.h"
#include "TolviLinux/Capture/PictureConverter.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

Bytes planes(const YuvView& picture) {
    Bytes all;
    const auto append = [&](const YuvView::Plane& plane, int width, int height) {
        for (int y = 0; y < height; ++y) all.insert(all.end(), plane.row(y), plane.row(y) + width);
    };
    append(picture.luma, picture.width, picture.height);
    append(picture.cb, (picture.width + 1) / 2, (picture.height + 1) / 2);
    append(picture.cr, (picture.width + 1) / 2, (picture.height + 1) / 2);
    return all;
}

// Large pictures are scaled and converted in bands side by side: each pixel must come out as one pass makes it.
TEST(PictureConverter, GivesInBandsWhatItGivesInOnePass) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    for (const Case one : {Case{2560, 1440, 2560, 1440}, Case{3840, 2160, 2560, 1440}, Case{3840, 2160, 3840, 2160},
                           Case{2561, 1443, 2561, 1443}, Case{1920, 1080, 1920, 1080}}) {
        Image source = Image::blank(one.sourceWidth, one.sourceHeight);
        const Bytes noise = Crypto::randomBytes(source.pixels.size());
        std::ranges::copy(noise, source.pixels.begin());
        PictureConverter alone(0);
        PictureConverter banded(3);
        const Bytes expected = planes(alone.yuv(source.view(), one.width, one.height));
        // Twice, since the threads stay for the next picture.
        for (int round = 0; round < 2; ++round) {
            EXPECT_TRUE(planes(banded.yuv(source.view(), one.width, one.height)) == expected)
                << one.sourceWidth << "x" << one.sourceHeight << " to " << one.width << "x" << one.height;
        }
    }
}

// Only the rows that changed are read again: the picture must come out as if it were converted afresh.
TEST(PictureConverter, GivesAfterAChangeOfSomeRowsWhatItGivesAfresh) {
    struct Case {
        int sourceWidth, sourceHeight, width, height, top, bottom;
    };
    for (const Case one :
         {Case{640, 360, 640, 360, 101, 102}, Case{640, 360, 640, 360, 0, 360}, Case{641, 361, 641, 361, 350, 361},
          Case{1920, 1080, 1280, 720, 500, 517}, Case{1280, 720, 1920, 1080, 0, 3}, Case{320, 180, 1280, 720, 90, 91},
          Case{3840, 2160, 3840, 2160, 7, 2001}, Case{3840, 2160, 2560, 1440, 1000, 1001}}) {
        Image source = Image::blank(one.sourceWidth, one.sourceHeight);
        std::ranges::copy(Crypto::randomBytes(source.pixels.size()), source.pixels.begin());
        PictureConverter following(3);
        following.yuv(source.view(), one.width, one.height);
        const Bytes change = Crypto::randomBytes(static_cast<std::size_t>(source.stride()) * (one.bottom - one.top));
        std::ranges::copy(change, source.row(one.top));
        const Bytes changed = planes(following.yuv(source.view(), one.width, one.height, {one.top, one.bottom}));
        PictureConverter afresh(0);
        EXPECT_TRUE(changed == planes(afresh.yuv(source.view(), one.width, one.height)))
            << one.sourceWidth << "x" << one.sourceHeight << " to " << one.width << "x" << one.height << ", rows "
            << one.top << " to " << one.bottom;
        // Nothing changed, nothing is read, and the picture stays.
        EXPECT_TRUE(planes(following.yuv(source.view(), one.width, one.height, {0, 0})) == changed);
    }
}

} // namespace
} // namespace tolvi::test
