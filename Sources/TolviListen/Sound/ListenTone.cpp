#include "TolviListen/Sound/ListenTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvi {

SoundSamples ListenTone::frame(std::uint32_t seq, int samples, int sampleRate, int channels) {
    const auto sine = [sampleRate](double peak, double hertz, double position) {
        return static_cast<float>(peak * std::sin(2 * std::numbers::pi * hertz * position / sampleRate));
    };
    SoundSamples sound;
    sound.reserve(static_cast<std::size_t>(samples) * channels);
    for (int i = 0; i < samples; ++i) {
        const bool isMarker = seq % markerEvery == 0 && i < markerSamples;
        const double position = static_cast<double>(samples) * seq + i;
        for (int channel = 0; channel < channels; ++channel) {
            sound.push_back(isMarker ? sine(markerAmplitude, markerHz, i)
                                     : sine(amplitude, channel == 0 ? left : right, position));
        }
    }
    return sound;
}

std::optional<std::size_t> ListenTone::findMarker(std::span<const float> samples, int channels, float threshold) {
    const auto loud = std::ranges::find_if(samples, [threshold](float sample) { return std::abs(sample) > threshold; });
    if (loud == samples.end()) return std::nullopt;
    return (loud - samples.begin()) / channels;
}

std::vector<ListenToneSchedule::Frame> ListenToneSchedule::due(std::uint64_t nowUs) {
    if (nowUs < startUs_) return {};
    const std::uint64_t target = std::min<std::uint64_t>((nowUs - startUs_) / frameUs_, UINT32_MAX);
    if (target >= next_ + maxBurst_) next_ = target - maxBurst_ + 1;
    std::vector<Frame> frames;
    for (; next_ <= target; ++next_) frames.push_back({static_cast<std::uint32_t>(next_), startUs_ + next_ * frameUs_});
    return frames;
}

} // namespace tolvi
