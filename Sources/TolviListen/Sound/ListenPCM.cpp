#include "TolviListen/Sound/ListenPCM.h"

#include <array>

namespace tolvi::ListenPCM {
namespace {

/// Each half has its own scale, so that both -1 and 1 are reached.
constexpr double fullScale(bool isNegative) {
    return isNegative ? 32768 : 32767;
}

/// NaN as the top, each half of the range to its own end, halves away from zero. In selects rather than branches, so
/// that several samples take one vector instruction: a float times 32768 has so few digits that adding the half is
/// exact.
std::int16_t quantized(float value) {
    const double sample = value;
    const double scaled = sample * fullScale(sample < 0);
    double rounded = scaled + (scaled < 0 ? -0.5 : 0.5);
    rounded = rounded < -32768.0 ? -32768.0 : rounded;
    rounded = rounded > 32767.0 ? 32767.0 : rounded;
    rounded = sample != sample ? 32767.0 : rounded;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(rounded));
}

} // namespace

Bytes encode(std::span<const float> samples) {
    Bytes data(2 * samples.size());
    const float* in = samples.data();
    std::uint8_t* out = data.data();
    const auto put = [out](std::size_t i, std::int16_t value) {
        out[2 * i] = static_cast<std::uint8_t>(value);
        out[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
    };
    // Eight at a time, a count that the compiler takes whole in vectors.
    constexpr std::size_t lanes = 8;
    std::size_t i = 0;
    for (; i + lanes <= samples.size(); i += lanes) {
        std::array<std::int16_t, lanes> values{};
        for (std::size_t k = 0; k < lanes; ++k) values[k] = quantized(in[i + k]);
        for (std::size_t k = 0; k < lanes; ++k) put(i + k, values[k]);
    }
    for (; i < samples.size(); ++i) put(i, quantized(in[i]));
    return data;
}

SoundSamples decode(ByteView data) {
    SoundSamples samples(data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
        samples[i] = static_cast<float>(value) / static_cast<float>(fullScale(value < 0));
    }
    return samples;
}

} // namespace tolvi::ListenPCM
