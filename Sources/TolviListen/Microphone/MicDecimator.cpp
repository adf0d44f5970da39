#include "TolviListen/Microphone/MicDecimator.h"

#include "TolviBase/Values/Numbers.h"

#include <numbers>

namespace tolvi {
namespace {

constexpr std::size_t lastTap = MicDecimator::tapCount - 1;
/// As a share of half the input rate.
constexpr double cutOff = 0.3;

std::array<float, MicDecimator::tapCount> makeTaps() {
    using std::numbers::pi;
    std::array<double, MicDecimator::tapCount> exact{};
    double sum = 0;
    for (std::size_t i = 0; i <= lastTap; ++i) {
        const auto n = static_cast<double>(i);
        const double x = n - lastTap / 2.0;
        const double sinc = x == 0 ? cutOff : std::sin(cutOff * pi * x) / (pi * x);
        const double window = 0.42 - 0.5 * std::cos(2 * pi * n / lastTap) + 0.08 * std::cos(4 * pi * n / lastTap);
        exact[i] = sinc * window;
        sum += exact[i];
    }
    std::array<float, MicDecimator::tapCount> taps{};
    for (std::size_t i = 0; i <= lastTap; ++i) taps[i] = static_cast<float>(exact[i] / sum);
    return taps;
}

} // namespace

const std::array<float, MicDecimator::tapCount>& MicDecimator::taps() {
    static const auto values = makeTaps();
    return values;
}

std::vector<std::int16_t> MicDecimator::process(std::span<const std::int16_t> input) {
    const auto& weights = taps();
    history_.insert(history_.end(), input.begin(), input.end());
    std::vector<std::int16_t> output;
    output.reserve(input.size() / factor + 1);
    for (std::size_t at = lastTap; at < history_.size(); ++at, phase_ = (phase_ + 1) % factor) {
        if (phase_ != 0) continue;
        float sum = 0;
        for (std::size_t k = 0; k < tapCount; ++k) sum += weights[k] * history_[at - k];
        output.push_back(roundedCast<std::int16_t>(sum));
    }
    history_.erase(history_.begin(), history_.end() - lastTap);
    return output;
}

} // namespace tolvi
