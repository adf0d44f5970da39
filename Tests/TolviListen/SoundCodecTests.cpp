#include "TolviLinux/Sound/LinuxSoundCodecs.h"
#include "TolviListen/Sound/ListenASC.h"
#include "TolviListen/Sound/ListenCoders.h"

#include <random>

#include <gmock/gmock.h>

namespace tolvi {
namespace {

TEST(AacEld, LibavcodecDecodesTonesAndNoiseAtTheAskedRate) {
    constexpr int frames = 100;
    LinuxSoundCodecs codecs;
    struct Case {
        int channels, asked, bitrate, minDecibels;
    };
    for (const Case& row :
         {Case{2, 128000, 128000, 20}, {1, 64000, 64000, 20}, {2, 16000, 32000, 10}, {2, 500000, 320000, 30}}) {
        std::mt19937 random(1);
        std::uniform_real_distribution noise(-0.02, 0.02);
        SoundSamples sound;
        for (int i = 0; i < frames * 480; ++i) {
            for (int channel = 1; channel <= row.channels; ++channel) {
                sound.push_back(
                    static_cast<float>(0.4 * std::sin(0.05 * channel * i) + 0.2 * std::sin(0.9 * i) + noise(random)));
            }
        }
        sound.resize(sound.size() + 5 * 480 * row.channels);

        ListenEncoder encoder(codecs, {.codec = ListenCodec::aacEld, .channels = row.channels, .bitrate = row.asked});
        EXPECT_EQ(encoder.config().bitrate, row.bitrate);
        ListenDecoder decoder(codecs, encoder.config());
        SoundSamples decoded;
        std::size_t bytes = 0;
        for (const Bytes& packet : encoder.encode(sound)) {
            EXPECT_LE(packet.size(), row.bitrate / 800);
            bytes += packet.size();
            std::ranges::copy(decoder.decode({.samples = 480, .data = packet}), std::back_inserter(decoded));
        }
        // Even noise enters all bands at the same gain, so the next finer packet can be far too large.
        EXPECT_GT(bytes, 0.6 * frames * row.bitrate / 800);
        ASSERT_EQ(decoded.size(), sound.size());

        double signal = 0;
        double error = 0;
        for (std::size_t i = 0, delayed = 360 * row.channels; delayed < sound.size(); ++i, ++delayed) {
            signal += sound[i] * sound[i];
            error += std::pow(decoded[delayed] - sound[i], 2);
        }
        const double decibels = 10 * std::log10(signal / error);
        RecordProperty("decibelsAt" + std::to_string(row.bitrate), std::to_string(decibels));
        EXPECT_GE(decibels, row.minDecibels) << row.bitrate;
        EXPECT_THROW(decoder.decode({.samples = 512}), ListenBadInput);
        EXPECT_THROW(decoder.decode({.samples = 480, .data = Bytes(40, 0xFF)}), SoundCodecError);
    }
}

TEST(ListenEncoder, WithoutAnAudioSpecificConfigIsNotMade) {
    struct Mute : AacEncoder {
        Bytes cookie() const override { return {}; }
        std::vector<Bytes> encode(std::span<const float>) override { return {}; }
    };
    struct Codecs : SoundCodecs {
        std::unique_ptr<AacEncoder> openEncoder(const AacEncoder::Format&) override { return std::make_unique<Mute>(); }
        std::unique_ptr<AacDecoder> openDecoder(ByteView, int) override { return nullptr; }
    } codecs;
    EXPECT_THROW(ListenEncoder(codecs, {.codec = ListenCodec::aacEld}), ListenBadInput);
}

TEST(ListenEncoder, TakesFramesInAnyPiecesAndLosesOnlyTheOneThatFails) {
    // Each packet is the value of its frame, and a frame of -1 fails.
    struct Values : AacEncoder {
        Bytes cookie() const override { return ListenASC::esds(Bytes{0xf8, 0xf0}); }
        std::vector<Bytes> encode(std::span<const float> frame) override {
            if (frame.front() < 0) throw SoundCodecError(-1);
            return {Bytes{static_cast<std::uint8_t>(frame.front())}};
        }
    };
    struct Codecs : SoundCodecs {
        std::unique_ptr<AacEncoder> openEncoder(const AacEncoder::Format&) override {
            return std::make_unique<Values>();
        }
        std::unique_ptr<AacDecoder> openDecoder(ByteView, int) override { return nullptr; }
    } codecs;
    ListenEncoder encoder(codecs, {.codec = ListenCodec::aacEld, .channels = 1});
    const auto frames = [&](std::initializer_list<float> values) {
        SoundSamples samples;
        for (const float value : values) samples.resize(samples.size() + encoder.config().frameSamples / 2, value);
        return samples;
    };
    // In halves of a frame, so that pieces start both on a frame and inside one.
    EXPECT_EQ(encoder.encode(frames({1, 1, 2})), std::vector<Bytes>{{1}});
    EXPECT_THROW(encoder.encode(frames({2, -1, -1, 4, 4, 5})), SoundCodecError);
    EXPECT_EQ(encoder.encode(frames({5})), (std::vector<Bytes>{{4}, {5}}));
    EXPECT_THROW(encoder.encode(frames({6, 6, -1, -1, 7, 7, 8})), SoundCodecError);
    EXPECT_EQ(encoder.encode(frames({8})), (std::vector<Bytes>{{7}, {8}}));
}

} // namespace
} // namespace tolvi
