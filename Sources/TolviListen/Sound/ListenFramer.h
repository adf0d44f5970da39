#pragma once

#include "TolviPlatform/SoundCodecs.h"

#include <deque>
#include <functional>
#include <optional>

namespace tolvi {

/// Cuts sound that comes in pieces of any size and layout into stereo frames. A piece that is more than a frame out of
/// step with the last costs the unfinished frame before it.
class ListenFramer {
public:
    struct Frame {
        std::uint64_t captureUs = 0;
        SoundSamples samples;
        bool silent = false;
    };

    /// A frame that lasts for the call it is handed to.
    struct FrameView {
        std::uint64_t captureUs = 0;
        std::span<const float> samples;
        bool silent = false;
    };
    using Take = std::function<void(const FrameView&)>;

    ListenFramer(int frameSamples, int sampleRate) : frameSamples_(frameSamples), sampleRate_(sampleRate) {}

    std::vector<Frame> push(std::span<const float> interleaved, int channels, std::uint64_t startUs);
    /// The same, without copying the frames that stereo sound holds whole.
    void push(std::span<const float> interleaved, int channels, std::uint64_t startUs, const Take& take);
    std::vector<Frame> push(const std::vector<SoundSamples>& planar, std::uint64_t startUs);
    std::size_t buffered() const { return pending_.size() / 2; }

private:
    std::uint64_t durationUs(std::size_t samples) const { return samples * 1'000'000 / sampleRate_; }
    void align(std::uint64_t startUs);
    void give(std::span<const float> frame, const Take& take);
    void cut(const Take& take);

    int frameSamples_;
    int sampleRate_;
    SoundSamples pending_;
    std::uint64_t pendingStartUs_ = 0;
};

/// Remembers when the sound inside an encoder was captured. It counts samples, since a packet need not be a frame long.
class ListenFrameQueue {
public:
    struct Entry {
        std::uint64_t captureUs = 0;
        bool silent = false;
        int samples = 0;

        bool operator==(const Entry&) const = default;
    };

    explicit ListenFrameQueue(int sampleRate) : sampleRate_(sampleRate) {}

    void enqueue(const Entry& frame) { frames_.push_back(frame); }
    /// The oldest samples, as one entry.
    std::optional<Entry> dequeue(int samples);
    /// For samples that the encoder lost.
    void dropNewest(int samples);
    std::size_t count() const { return frames_.size(); }

private:
    int sampleRate_;
    std::deque<Entry> frames_;
};

} // namespace tolvi
