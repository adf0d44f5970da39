#include "TolviListen/Sound/ListenPCM.h"

#include <algorithm>
#include <cmath>

namespace tolvi::ListenPCM {
namespace {

/// Each half has its own scale, so that both -1 and 1 are reached.
constexpr float fullScale(bool isNegative) {
    return isNegative ? 32768 : 32767;
}

} // namespace

/// Without branches or checked indices, so that the compiler can take several samples at once.
Bytes encode(std::span<const float> samples) {
    Bytes data(2 * samples.size());
    const float* in = samples.data();
    std::uint8_t* out = data.data();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double sample = std::isnan(in[i]) ? 1.0 : in[i];
        const double scaled = sample * fullScale(sample < 0);
        // As std::round: a float times 32768 has so few digits that adding the half is exact.
        const double rounded = std::trunc(scaled + std::copysign(0.5, scaled));
        const auto value =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0)));
        out[2 * i] = static_cast<std::uint8_t>(value);
        out[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    return data;
}

SoundSamples decode(ByteView data) {
    SoundSamples samples(data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
        samples[i] = static_cast<float>(value) / fullScale(value < 0);
    }
    return samples;
}

} // namespace tolvi::ListenPCM
