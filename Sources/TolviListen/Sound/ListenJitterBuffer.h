#pragma once

#include "TolviPlatform/SoundCodecs.h"

#include <deque>
#include <optional>

namespace tolvi {

/// Turns frames that arrive unevenly, out of order, twice or never into a steady flow. It holds back as much sound as
/// the lateness of recent frames asks for, plays silence for a missing frame, and sheds frames when it holds too many.
class ListenJitterBuffer {
public:
    struct Tuning {
        double startMs = 0;
        double minMs = 0;
        double maxMs = 0;
        double marginMs = 10; ///< Above the 95th percentile of lateness.
        double underrunStepMs = 10;
        double downStepMs = 5;
        double adaptEveryMs = 500;
        double jitterWindowMs = 2000;
        double excessMs = 20;       ///< Tolerated above the target.
        double excessHoldMs = 1000; ///< Of more than that, for each frame shed.

        static Tuning forCarrier(std::string_view carrier) {
            return carrier == "usb" ? Tuning{30, 20, 120} : Tuning{60, 40, 250};
        }
    };

    struct Stats {
        int received = 0;
        int lost = 0;
        int late = 0; ///< Also those shed.
        int underruns = 0;
        double bufferedMs = 0;
        double targetMs = 0;
        double jitterMs = 0;
        bool playing = false;
    };

    ListenJitterBuffer(const Tuning& tuning, int channels, int sampleRate, int frameSamples);

    void push(std::uint32_t seq, std::uint64_t captureUs, std::int64_t arrivalUs, bool discontinuity,
              SoundSamples samples);
    /// Fills all of `output`, and allocates nothing.
    void pull(std::span<float> output, std::int64_t nowUs);
    /// Keeps the target and the counters.
    void reset();

    Stats stats() const;
    /// Of the first real sample of the last pull.
    std::optional<std::uint64_t> pulledCaptureUs() const { return pulledCaptureUs_; }
    std::int64_t bufferedSamples() const;
    double bufferedMs() const { return static_cast<double>(bufferedSamples()) * 1000 / sampleRate_; }

    /// 0 for no values.
    static double percentile(std::vector<double> values, double fraction);
    /// Sequence numbers wrap.
    static std::int32_t distance(std::uint32_t from, std::uint32_t to) { return static_cast<std::int32_t>(to - from); }

private:
    struct Frame {
        std::uint32_t seq = 0;
        std::uint64_t captureUs = 0;
        bool resync = false; ///< The gap before it is skipped, not concealed.
        SoundSamples samples;
    };
    struct Anchor {
        std::uint32_t seq = 0;
        std::int64_t arrivalUs = 0;
    };
    struct Lateness {
        std::int64_t atUs = 0;
        double ms = 0;
    };

    void measureLateness(std::uint32_t seq, std::int64_t arrivalUs, bool discontinuity);
    bool isTooLate(std::uint32_t seq) const;
    void adapt(std::int64_t nowUs);
    void correctDrift(std::int64_t nowUs);
    bool dropOne();
    void clearFrames();
    int lengthOf(const Frame& frame) const { return static_cast<int>(frame.samples.size()) / channels_; }
    // Each gives the samples, of one channel, that it has played.
    int conceal(int wanted);
    int playHead(std::span<float> output);

    Tuning tuning_;
    int channels_;
    int sampleRate_;
    int frameSamples_;
    Stats stats_;

    std::deque<Frame> frames_;
    std::optional<std::uint32_t> nextSeq_;
    int offset_ = 0;    ///< Played of the first frame.
    int concealed_ = 0; ///< Played of the silence for `nextSeq_`.
    std::optional<std::uint64_t> pulledCaptureUs_;

    std::optional<Anchor> anchor_; ///< The frame that came earliest for its number.
    std::deque<Lateness> lateness_;
    std::int64_t lastAdaptUs_ = 0;
    std::optional<std::int64_t> excessSinceUs_;
};

} // namespace tolvi
