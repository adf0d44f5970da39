#include "TolviListen/Sound/ListenPCM.h"

#include "TolviBase/Values/Numbers.h"

namespace tolvi::ListenPCM {
namespace {

/// Each half has its own scale, so that both -1 and 1 are reached.
constexpr float fullScale(bool isNegative) {
    return isNegative ? 32768 : 32767;
}

} // namespace

Bytes encode(std::span<const float> samples) {
    Bytes data;
    data.reserve(2 * samples.size());
    for (const double sample : samples) {
        const auto value = roundedCast<std::int16_t>((std::isnan(sample) ? 1 : sample) * fullScale(sample < 0));
        data.push_back(static_cast<std::uint8_t>(value));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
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
