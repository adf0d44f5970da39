#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvi {

/// Takes one stream from 48 to 16 kHz, in pieces of any length.
class MicDecimator {
public:
    static constexpr int factor = 3;
    static constexpr std::size_t tapCount = 47;

    /// A low-pass at 7.2 kHz under a Blackman window; they sum to 1.
    static const std::array<float, tapCount>& taps();

    std::vector<std::int16_t> process(std::span<const std::int16_t> input);
    void reset() { *this = {}; }

private:
    std::vector<float> history_ = std::vector<float>(tapCount - 1);
    int phase_ = 0; ///< Within the current group of `factor` samples.
};

} // namespace tolvi
