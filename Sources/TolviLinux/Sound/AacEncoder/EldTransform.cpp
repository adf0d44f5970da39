#include "TolviLinux/Sound/AacEncoder/EldTransform.h"

#include "TolviLinux/Sound/AacEncoder/EldTables.h"

#include <algorithm>
#include <numbers>

namespace tolvi {
namespace {

constexpr double scale = -65536;
constexpr int phaseOrigin = 1200;
constexpr int maxRadix = 5;

} // namespace

EldTransform::EldTransform() {
    for (int n = 0; n < half; ++n) {
        roots_[n] = std::polar(1.0, -2 * std::numbers::pi * n / half);
        twiddles_[n] = std::polar(1.0, -std::numbers::pi * (n + 0.125) / size);
    }
}

EldTransform::Block EldTransform::next(const Block& frame) {
    std::ranges::copy(frame, std::shift_left(history_.begin(), history_.end(), size));
    const Block input = folded();

    std::array<Complex, half> pairs;
    for (int n = 0; n < half; ++n) pairs[n] = Complex(input[2 * n], input[size - 1 - 2 * n]) * twiddles_[n];
    std::array<Complex, half> bins;
    fourier(pairs.data(), 1, bins.data(), half);

    Block spectrum;
    for (int k = 0; k < half; ++k) {
        const Complex value = bins[k] * twiddles_[k] * scale;
        spectrum[2 * k] = value.real();
        spectrum[size - 1 - 2 * k] = -value.imag();
    }
    return spectrum;
}

EldTransform::Block EldTransform::folded() const {
    Block sum{};
    for (int m = 0; m < std::ssize(EldTables::window); ++m) {
        const int phase = (m - phaseOrigin + span) % span;
        const int quarter = phase / size;
        const double value = history_[m] * EldTables::window[EldTables::window.size() - 1 - m];
        sum[quarter % 2 == 0 ? phase % size : size - 1 - phase % size] += quarter == 1 || quarter == 2 ? -value : value;
    }
    return sum;
}

/// Mixed radix, decimating in time: 240 is 4 * 4 * 3 * 5.
void EldTransform::fourier(const Complex* input, int stride, Complex* output, int count) const {
    if (count == 1) {
        *output = *input;
        return;
    }
    const int radix = count % 4 == 0 ? 4 : count % 3 == 0 ? 3 : maxRadix;
    const std::ptrdiff_t length = count / radix;
    for (std::ptrdiff_t r = 0; r < radix; ++r)
        fourier(input + r * stride, stride * radix, output + r * length, count / radix);
    for (std::ptrdiff_t k = 0; k < length; ++k) {
        std::array<Complex, maxRadix> parts;
        for (int r = 0; r < radix; ++r) parts[r] = output[k + r * length];
        for (std::ptrdiff_t bin = k; bin < count; bin += length) {
            output[bin] = parts[0];
            for (int r = 1; r < radix; ++r) output[bin] += parts[r] * roots_[r * bin * stride % half];
        }
    }
}

} // namespace tolvi
