#pragma once

#include "TolviPlatform/SoundCodecs.h"

#include <optional>

namespace tolvi {

/// The test tone: a sine on each channel, and a louder burst each second by which a receiver measures latency.
namespace ListenTone {

inline constexpr double left = 440;
inline constexpr double right = 660;
inline constexpr double amplitude = 0.25;
inline constexpr std::uint32_t markerEvery = 100;
inline constexpr int markerSamples = 240;
inline constexpr double markerHz = 3000;
inline constexpr double markerAmplitude = 0.9;

SoundSamples frame(std::uint32_t seq, int samples, int sampleRate, int channels);
/// The position, in samples of one channel, of the first value louder than the threshold.
std::optional<std::size_t> findMarker(std::span<const float> samples, int channels, float threshold);

} // namespace ListenTone

class ListenToneSchedule {
public:
    struct Frame {
        std::uint32_t seq = 0;
        std::uint64_t captureUs = 0;

        bool operator==(const Frame&) const = default;
    };

    ListenToneSchedule(std::uint64_t startUs, std::uint64_t frameUs, std::uint32_t maxBurst)
        : startUs_(startUs), frameUs_(frameUs), maxBurst_(maxBurst) {}

    /// The frames that have begun since the last call; of more than `maxBurst`, the newest.
    std::vector<Frame> due(std::uint64_t nowUs);

private:
    std::uint64_t startUs_;
    std::uint64_t frameUs_;
    std::uint32_t maxBurst_;
    std::uint64_t next_ = 0;
};

} // namespace tolvi
