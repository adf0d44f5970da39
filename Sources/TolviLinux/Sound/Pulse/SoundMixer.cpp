#include "TolviLinux/Sound/Pulse/SoundMixer.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tolvi {
namespace {

/// A player that sends nothing for this long has stopped.
constexpr std::uint64_t liveUs = 150'000;
/// How long one player's sound waits for another's.
constexpr std::uint64_t patienceUs = 30'000;
/// After a stall or a sleep, no more silence than this is made up for.
constexpr std::uint64_t maxCatchUpUs = 200'000;

} // namespace

void SoundMixer::add(std::uint32_t player, std::span<const float> samples, std::uint64_t nowUs) {
    Lane& lane = lanes_[player];
    lane.liveUntilUs = nowUs + liveUs;
    // Straight into the block that it fills, which is copied no more until it is mixed, and then filled again.
    while (!samples.empty()) {
        if (lane.filled == 0 && spare_.empty()) {
            lane.blocks.emplace_back();
        } else if (lane.filled == 0) {
            lane.blocks.splice(lane.blocks.end(), spare_, spare_.begin());
        }
        Block& block = lane.blocks.back();
        block.timeUs = nowUs;
        const std::size_t taken = std::min(block.samples.size() - lane.filled, samples.size());
        std::copy_n(samples.begin(), taken, block.samples.begin() + static_cast<std::ptrdiff_t>(lane.filled));
        lane.filled = (lane.filled + taken) % block.samples.size();
        samples = samples.subspan(taken);
    }
}

void SoundMixer::pause(std::uint32_t player) {
    if (const auto lane = lanes_.find(player); lane != lanes_.end()) lane->second.liveUntilUs = 0;
}

std::uint64_t SoundMixer::wakeUs() const {
    std::uint64_t firstUs = lanes_.empty() ? nextUs_ + blockUs : UINT64_MAX;
    for (const auto& [player, lane] : lanes_) {
        firstUs = std::min(firstUs, lane.hasBlock() ? lane.blocks.front().timeUs + patienceUs : lane.liveUntilUs);
    }
    return firstUs;
}

const SoundMixer::Block* SoundMixer::next(std::uint64_t nowUs) {
    std::erase_if(lanes_,
                  [nowUs](const auto& entry) { return !entry.second.hasBlock() && entry.second.liveUntilUs < nowUs; });
    std::optional<std::uint64_t> arrivedUs;
    bool isComplete = true;
    for (const auto& [player, lane] : lanes_) {
        isComplete = isComplete && lane.hasBlock();
        if (lane.hasBlock()) arrivedUs = std::min(arrivedUs.value_or(nowUs), lane.blocks.front().timeUs);
    }
    const bool isDue =
        arrivedUs ? isComplete || *arrivedUs + patienceUs <= nowUs : lanes_.empty() && nextUs_ + blockUs <= nowUs;
    if (!isDue) return nullptr;

    // Times step evenly, as long as that keeps them near the truth.
    const std::uint64_t earliestUs = arrivedUs ? *arrivedUs - patienceUs : nowUs - maxCatchUpUs;
    mix_.timeUs = std::min(std::max(nextUs_, earliestUs), nowUs);
    nextUs_ = mix_.timeUs + blockUs;
    // The first player's block is taken as it is, so that one player's sound is copied once here and added to nothing.
    bool isFirst = true;
    for (auto& [player, lane] : lanes_) {
        if (!lane.hasBlock()) continue;
        const auto& samples = lane.blocks.front().samples;
        if (std::exchange(isFirst, false)) {
            mix_.samples = samples;
        } else {
            std::ranges::transform(mix_.samples, samples, mix_.samples.begin(), std::plus());
        }
        spare_.splice(spare_.end(), lane.blocks, lane.blocks.begin());
    }
    if (isFirst) mix_.samples.fill(0);
    return &mix_;
}

} // namespace tolvi
