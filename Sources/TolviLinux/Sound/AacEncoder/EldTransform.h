#pragma once

#include <array>
#include <complex>
#include <span>

namespace tolvi {

/// The low-delay filter bank of one channel. With x the last four frames and w the reversed window:
///
///     X[k] = -65536 * sum of x[m] * w[m] * cos(pi / 480 * (m - 1199.5) * (k + 0.5))
///
/// The cosine's symmetries fold the sum into a DCT-IV of one frame, which a Fourier transform of half that computes.
class EldTransform {
public:
    static constexpr int size = 480;
    using Block = std::array<double, size>;

    EldTransform();

    Block next(const Block& frame);

private:
    using Complex = std::complex<double>;
    static constexpr int half = size / 2;
    static constexpr int span = 4 * size;

    Block folded() const;
    void fourier(const Complex* input, int stride, Complex* output, int count) const;

    std::array<double, span> history_{};
    std::array<Complex, half> roots_;
    std::array<Complex, half> twiddles_;
};

} // namespace tolvi
