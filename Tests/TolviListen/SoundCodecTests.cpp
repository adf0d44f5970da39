#include "TolviLinux/Sound/LinuxSoundCodecs.h"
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

} // namespace
} // namespace tolvi
