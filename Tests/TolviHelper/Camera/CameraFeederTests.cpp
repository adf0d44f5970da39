#include "TolviHelper/Camera/CameraFeeder.h"

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

constexpr std::uint8_t bad = 0xBD;

/// Refuses an SPS or a slice that ends in `bad`.
struct FakeCodecs : VideoCodecs {
    struct Decoder : VideoDecoder {
        Result decode(const NalUnitViews& units) override {
            return units.empty() || units[0].back() == bad ? Result(-1) : picture.view();
        }
        YuvImage picture = YuvImage::blank(16, 16);
    };

    bool hasHardwareEncoder(VideoCodec) override { return false; }
    Opened<VideoEncoder> openEncoder(const VideoEncoder::Format&) override { return VideoCodecError{}; }
    Opened<VideoDecoder> openDecoder(VideoCodec, const std::vector<Bytes>& sets) override {
        if (sets[0].back() == bad) return VideoCodecError{};
        ++sessions;
        return std::make_unique<Decoder>();
    }

    int sessions = 0;
};

struct CountingStream : CameraStream {
    explicit CountingStream(int& counter) : count(counter) {}
    void enqueue(const std::function<void(YuvImage&)>&) override { ++count; }
    bool isConnected() override { return true; }
    int& count;
};

Bytes slice(std::uint8_t last = 1) {
    return {0, 0, 1, 0x65, last};
}

Bytes withSets(std::uint8_t sps, const Bytes& rest = slice()) {
    return ByteWriter().append(Bytes{0, 0, 1, 0x67, sps, 0, 0, 1, 0x68, 1}).append(rest).take();
}

TEST(CameraDecoding, FollowsParameterSetsAndWaitsForKeyframes) {
    using enum CameraDecoder::Result;
    FakeCodecs codecs;
    CameraDecoder decoder(codecs);
    const std::tuple<Bytes, bool, CameraDecoder::Result, int> steps[] = {
        {slice(), true, waiting, 0},      {withSets(1), false, waiting, 1},   {slice(), true, decoded, 1},
        {withSets(1), false, decoded, 1}, {slice(bad), false, failed, 1},     {slice(), false, waiting, 1},
        {withSets(2), true, decoded, 2},  {withSets(2, {}), true, failed, 2}, {withSets(bad), true, failed, 2},
        {slice(), true, waiting, 2},
    };
    for (int i = 0; const auto& [unit, isKeyframe, result, sessions] : steps) {
        EXPECT_EQ(decoder.decode(unit, isKeyframe).result, result) << i;
        EXPECT_EQ(codecs.sessions, sessions) << i++;
    }
}

TEST(CameraFeeding, LimitsKeyframeRequestsAndShowsTheLastOfABatch) {
    FakeCodecs codecs;
    int shown = 0;
    int asks = 0;
    CameraFeeder feeder(codecs, std::make_unique<CountingStream>(shown), [&] { ++asks; });
    const auto asksFor = [&](std::size_t count, const Bytes& unit, Seconds now) {
        feeder.push(std::vector(count, CameraFeedFrame{.keyframe = true, .annexB = unit}), now);
        return std::exchange(asks, 0);
    };
    EXPECT_EQ(asksFor(30, slice(), 0s), 1);
    EXPECT_EQ(asksFor(70, slice(), 0.5s), 1);
    EXPECT_EQ(asksFor(3, withSets(bad), 1s), 1);
    EXPECT_EQ(asksFor(3, withSets(bad), 5s), 2);
    EXPECT_EQ(asksFor(4, withSets(1), 9s), 0);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace tolvi::test
