#include "TolviScreen/Video/ScreenEncoder.h"

#include <gmock/gmock.h>

namespace tolvi {
namespace {

using Carrier = EncoderSettings::Carrier;

struct FakeCodecs final : VideoCodecs {
    struct Session final : VideoEncoder {
        explicit Session(FakeCodecs& owner) : codecs(owner) {}

        std::optional<Frame> encode(const YuvView&, std::uint64_t timeUs, Request request) override {
            codecs.times.push_back(timeUs);
            if (codecs.unit.empty()) return std::nullopt;
            return Frame{request != Request::any, {codecs.unit}};
        }
        std::vector<Bytes> parameterSets() const override { return {{0x67}, {0x68}}; }
        void setRate(const Rate& rate) override { codecs.bitrates.push_back(rate.bitrate); }
        bool isHardware() const override { return true; }

        FakeCodecs& codecs;
    };

    bool hasHardwareEncoder(VideoCodec) override { return true; }
    Opened<VideoEncoder> openEncoder(const VideoEncoder::Format& format) override {
        if (format.width == 0) return VideoCodecError{.status = -7};
        return std::make_unique<Session>(*this);
    }
    Opened<VideoDecoder> openDecoder(VideoCodec, const std::vector<Bytes>&) override { return VideoCodecError{}; }

    Bytes unit{1}; ///< Of each frame; none loses the picture.
    std::vector<std::uint64_t> times;
    std::vector<std::int64_t> bitrates;
};

struct ScreenEncoderTest : testing::Test {
    /// The frame's number, then "key", "break" for a discontinuity, and the number of a configuration that it brings.
    std::string next(std::uint64_t captureUs = 100) {
        const auto output = encoder.encode({}, captureUs);
        if (!output) return "lost";
        const VideoFrame frame = output->frame().value();
        return std::to_string(frame.frameId) + (frame.keyframe ? " key" : "") + (frame.discontinuity ? " break" : "") +
               (output->config ? " config " + std::to_string(output->config->configId) : "");
    }

    FakeCodecs codecs;
    ScreenEncoder encoder{
        codecs, EncoderSettings::make(VideoCodec::h264, {640, 480}, 60, Carrier::wifi, 50'000'000), {}};
};

TEST_F(ScreenEncoderTest, NumbersFramesAndConfigurations) {
    EXPECT_EQ(next(), "0 key config 1");
    EXPECT_EQ(next(), "1");
    EXPECT_THAT(codecs.times, testing::ElementsAre(100, 101));
    encoder.requestKeyframe(true);
    encoder.requestKeyframe(false);
    EXPECT_EQ(next(1'000'000), "2 key break");
    EXPECT_EQ(next(2'999'999), "3");
    EXPECT_EQ(next(3'000'000), "4 key");
    encoder.reconfigure({641, 480});
    EXPECT_EQ(next(), "5 key break");
    encoder.reconfigure({320, 240});
    EXPECT_EQ(next(), "6 key break config 2");
    EXPECT_THAT([&] { encoder.reconfigure({}); }, testing::ThrowsMessage<ScreenEncoder::Failure>("create(-7)"));
    EXPECT_EQ(next(), "lost");
}

TEST_F(ScreenEncoderTest, MakesUpForALostFrame) {
    codecs.unit.resize(4 << 20);
    EXPECT_EQ(next(), "lost");
    codecs.unit = {1};
    EXPECT_EQ(next(), "1 key config 1");
    codecs.unit.clear();
    EXPECT_EQ(next(), "lost");
    codecs.unit = {1};
    EXPECT_EQ(next(), "2 key");
}

TEST_F(ScreenEncoderTest, BoostsOnlyTheCrispFrame) {
    encoder.encodeCrisp({}, 0);
    next();
    encoder.setBitrate(INT64_MAX);
    encoder.encodeCrisp({}, 0);
    next();
    encoder.setBitrate(5);
    next();
    EXPECT_THAT(codecs.bitrates, testing::ElementsAre(60'000'000, 20'000'000, 80'000'000, 40'000'000, 100'000));
}

} // namespace
} // namespace tolvi
