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

} // namespace
} // namespace tolvi::test
