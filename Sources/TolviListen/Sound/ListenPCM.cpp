#include "TolviListen/Sound/ListenPCM.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace tolvi::ListenPCM {
namespace {

/// Each half has its own scale, so that both -1 and 1 are reached.
constexpr float fullScale(bool isNegative) {
    return isNegative ? 32768 : 32767;
}

constexpr std::size_t lanes = 4;
using Floats = float __attribute__((vector_size(4 * lanes)));
using Ints = std::int32_t __attribute__((vector_size(4 * lanes)));
using Shorts = std::int16_t __attribute__((vector_size(2 * lanes)));

/// NaN as the top, each half of the range to its own end, and the sample times its half's scale rounded halves away
/// from zero. In floats, which a vector holds twice as many of as doubles, and every step exact: the sample times
/// 32768 splits into a whole part and a fraction. Above zero the scale is 32767, so the scaled sample is that whole
/// part plus the fraction less the sample, and the comparisons that round it are exact wherever they can hold.
[[gnu::always_inline]] inline Shorts quantized(Floats value) {
    const Floats one = Floats{} + 1.0F;
    // A NaN is not less than one, and so becomes it.
    Floats sample = value < one ? value : one;
    sample = sample > -one ? sample : -one;
    const Floats scaled = sample * fullScale(true);
    const Ints whole = __builtin_convertvector(scaled, Ints);
    const Floats fraction = scaled - __builtin_convertvector(whole, Floats);
    // A comparison is -1 in each lane where it holds.
    const Ints isNegative = sample < 0.0F;
    const Ints up = ~isNegative & (fraction - 0.5F >= sample);
    const Ints down = isNegative ? fraction <= -0.5F : fraction + 0.5F < sample;
    return __builtin_convertvector(whole - up + down, Shorts);
}

/// Little-endian, four at a time.
[[gnu::always_inline]] inline void convert(const float* in, std::uint8_t* out) {
    Floats values;
    std::memcpy(&values, in, sizeof values);
    Shorts shorts = quantized(values);
    if constexpr (std::endian::native == std::endian::big) shorts = shorts << 8 | (shorts >> 8 & 0xFF);
    std::memcpy(out, &shorts, sizeof shorts);
}

} // namespace

Bytes encode(std::span<const float> samples) {
    Bytes data(2 * samples.size());
    std::size_t i = 0;
    for (; i + lanes <= samples.size(); i += lanes) convert(samples.data() + i, data.data() + 2 * i);
    if (i < samples.size()) {
        std::array<float, lanes> tail{};
        std::array<std::uint8_t, 2 * lanes> tailBytes{};
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(i), samples.end(), tail.begin());
        convert(tail.data(), tailBytes.data());
        std::copy_n(tailBytes.begin(), data.size() - 2 * i, data.begin() + static_cast<std::ptrdiff_t>(2 * i));
    }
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
