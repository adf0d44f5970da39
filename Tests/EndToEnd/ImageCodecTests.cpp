#include "Support/Picture.h"
#include "TolviLinux/Pictures/LinuxImageCodec.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

TEST(ImageCodec, DecodesOtherProgramsFilesAndRefusesCutOnes) {
    const Sandbox sandbox;
    LinuxImageCodec codec;
    for (const char* format : {"png", "mjpeg"}) {
        const Result made = sandbox.run({"ffmpeg", "-f", "lavfi", "-i", "color=red:64x48", "-frames:v", "1", "-c:v",
                                         format, "-f", "image2pipe", "-"});
        const ByteView file = asBytes(made.output);
        const Picture again(sandbox, codec.png(codec.decode(file).value().view()).value());
        EXPECT_EQ(again.format(), "png,64,48");
        EXPECT_EQ(again.share({255, 0, 0}), 1);
        EXPECT_FALSE(codec.decode(file.first(file.size() / 2)));
    }
    EXPECT_FALSE(codec.decode({}));
}

TEST(ImageCodec, ShrinkingSkipsNoThinLine) {
    LinuxImageCodec codec;
    for (int line = 0; line < 20; ++line) {
        Image image = Image::blank(200, 200);
        std::fill_n(image.row(100 + line), image.stride(), 255);
        const Image small = codec.scaled(image.view(), 10, 10);
        EXPECT_GT(std::ranges::max(small.pixels), 0) << line;
    }
}

} // namespace
} // namespace tolvi::test
