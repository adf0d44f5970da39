#include "Support/Picture.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviLinux/Pictures/LinuxImageCodec.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <zlib.h>

namespace tolvi::test {
namespace {

/// What is wrong with a PNG file's chunks, or nothing: each must carry the CRC of its type and data, as zlib computes
/// it, and the last must be the end. A decoder may skip these checks.
std::string chunkFaults(ByteView file) {
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    if (asText(file.first(std::min(file.size(), signature.size()))) != signature) return "no signature";
    std::string faults;
    std::string last;
    for (std::size_t at = signature.size(); at < file.size();) {
        if (file.size() - at < 12) return faults + "a cut chunk";
        ByteReader header(file.subspan(at));
        const std::uint32_t length = header.get<std::uint32_t>();
        if (file.size() - at - 12 < length) return faults + "a cut chunk";
        const ByteView typed = file.subspan(at + 4, 4 + length);
        last = std::string(asText(typed.first(4)));
        const auto crc = ByteReader(file.subspan(at + 8 + length)).get<std::uint32_t>();
        if (crc != crc32(0, typed.data(), static_cast<uInt>(typed.size()))) faults += "a wrong CRC in " + last + "; ";
        at += 12 + length;
    }
    return last == "IEND" ? faults : faults + "no IEND";
}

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

// A large picture is deflated in bands side by side, a picture with no transparency is stored without alpha.
TEST(ImageCodec, WritesPngsThatAnotherProgramReadsPixelForPixel) {
    const Sandbox sandbox;
    LinuxImageCodec codec;
    struct Case {
        int width;
        int height;
        bool isOpaque;
    };
    for (const Case one : {Case{1, 1, true}, Case{3, 5, false}, Case{1920, 1080, true}, Case{1001, 997, false}}) {
        Image image = Image::blank(one.width, one.height);
        const Bytes noise = Crypto::randomBytes(image.pixels.size());
        std::ranges::copy(noise, image.pixels.begin());
        // Flat parts, as a screen has, beside the noise.
        std::fill_n(image.pixels.begin(), image.pixels.size() / 3, 0x40);
        if (one.isOpaque) {
            for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0xFF;
        }
        const Bytes file = codec.png(image.view()).value();
        EXPECT_EQ(chunkFaults(file), "") << one.width << "x" << one.height;
        // Raw pixels, whose last byte may be a line feed: read whole.
        const auto decoded = sandbox.run(
            {"ffmpeg", "-v", "error", "-i", "-", "-f", "rawvideo", "-pix_fmt", one.isOpaque ? "rgb24" : "rgba", "-"},
            asText(file));
        ASSERT_EQ(decoded.status, 0) << decoded.errors;
        const std::string& read = decoded.output;
        std::string expected;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            expected += {static_cast<char>(image.pixels[i + 2]), static_cast<char>(image.pixels[i + 1]),
                         static_cast<char>(image.pixels[i])};
            if (!one.isOpaque) expected += static_cast<char>(image.pixels[i + 3]);
        }
        const auto label = std::to_string(one.width) + "x" + std::to_string(one.height);
        ASSERT_EQ(read.size(), expected.size()) << label;
        EXPECT_TRUE(read == expected) << label;
        EXPECT_EQ(file[25], one.isOpaque ? 2 : 6) << label << ": the colour type";
    }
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
