#include "TolviListen/Microphone/MicSamples.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace tolvi {
namespace {

constexpr int mulawBias = 132;
constexpr int mulawClip = 32635;
constexpr int mulawSign = 0x80;

} // namespace

Bytes MicPCM::encode(std::span<const std::int16_t> samples) {
    Bytes data;
    data.reserve(2 * samples.size());
    for (const std::int16_t sample : samples) {
        data.push_back(static_cast<std::uint8_t>(sample));
        data.push_back(static_cast<std::uint8_t>(sample >> 8));
    }
    return data;
}

std::vector<std::int16_t> MicPCM::decode(ByteView data) {
    std::vector<std::int16_t> samples(data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return samples;
}

float MicPCM::peak(std::span<const std::int16_t> samples) {
    int largest = 0;
    for (const int sample : samples) largest = std::max(largest, std::abs(sample));
    return static_cast<float>(largest) / 32768;
}

constinit const std::array<std::int16_t, 256> MicMulaw::table = [] {
    std::array<std::int16_t, 256> values{};
    for (int byte = 0; byte < 256; ++byte) {
        const int bits = ~byte;
        const int magnitude = (((bits & 0x0F) * 8 + mulawBias) << (bits >> 4 & 7)) - mulawBias;
        values[byte] = static_cast<std::int16_t>((bits & mulawSign) != 0 ? -magnitude : magnitude);
    }
    return values;
}();

std::uint8_t MicMulaw::encode(std::int16_t sample) {
    const unsigned magnitude = std::min(std::abs(int{sample}), mulawClip) + mulawBias;
    // The bias puts the highest set bit between 7 and 14.
    const unsigned exponent = std::bit_width(magnitude) - 8;
    const unsigned mantissa = magnitude >> (exponent + 3) & 0x0F;
    return static_cast<std::uint8_t>(~((sample < 0 ? mulawSign : 0) | exponent << 4 | mantissa));
}

Bytes MicMulaw::encode(std::span<const std::int16_t> samples) {
    Bytes data(samples.size());
    std::ranges::transform(samples, data.begin(), [](std::int16_t sample) { return encode(sample); });
    return data;
}

std::vector<std::int16_t> MicMulaw::decode(ByteView data) {
    std::vector<std::int16_t> samples(data.size());
    std::ranges::transform(data, samples.begin(), [](std::uint8_t byte) { return table[byte]; });
    return samples;
}

} // namespace tolvi
