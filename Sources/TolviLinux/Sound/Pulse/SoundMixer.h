#pragma once

#include "TolviPlatform/SoundCapture.h"

#include <array>
#include <list>
#include <map>

namespace tolvi {

/// Adds up the sound of several players in blocks of 10 ms. While any plays, their sound sets the pace, so that the
/// sound card's clock cannot drift against ours; while none does, the clock sets the pace of silence.
class SoundMixer {
public:
    static constexpr std::uint64_t blockUs = 10'000;

    struct Block {
        std::array<float, std::size_t{SoundCapture::sampleRate} / 100 * SoundCapture::channels> samples{};
        std::uint64_t timeUs = 0;
    };

    explicit SoundMixer(std::uint64_t nowUs) : nextUs_(nowUs) {}

    void add(std::uint32_t player, std::span<const float> samples, std::uint64_t nowUs);
    /// Nobody waits for this player until it is heard again.
    void pause(std::uint32_t player);
    /// With the time of its first sample. It lasts until the next call.
    const Block* next(std::uint64_t nowUs);
    /// When `next` can have something without any more sound being added.
    std::uint64_t wakeUs() const;

private:
    struct Lane {
        /// With the times of their arrival. While `filled` is not 0 the last is still being filled.
        std::list<Block> blocks;
        std::size_t filled = 0;
        std::uint64_t liveUntilUs = 0;

        bool hasBlock() const { return blocks.size() > (filled == 0 ? 0 : 1); }
    };

    std::map<std::uint32_t, Lane> lanes_;
    std::uint64_t nextUs_;
    Block mix_;
    std::list<Block> spare_; ///< Blocks that were mixed, to be filled again without allocating.
};

} // namespace tolvi
