#include "TolviLinux/Sound/Pulse/SoundMixer.h"

#include <algorithm>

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
    lane.partial.timeUs = nowUs;
    while (!samples.empty()) {
        const std::size_t taken = std::min(lane.partial.samples.size() - lane.filled, samples.size());
        std::copy_n(samples.begin(), taken, lane.partial.samples.begin() + static_cast<std::ptrdiff_t>(lane.filled));
        lane.filled += taken;
        samples = samples.subspan(taken);
        if (lane.filled < lane.partial.samples.size()) continue;
        lane.blocks.push_back(lane.partial);
        lane.filled = 0;
    }
}

void SoundMixer::pause(std::uint32_t player) {
    if (const auto lane = lanes_.find(player); lane != lanes_.end()) lane->second.liveUntilUs = 0;
}

std::uint64_t SoundMixer::wakeUs() const {
    std::uint64_t firstUs = lanes_.empty() ? nextUs_ + blockUs : UINT64_MAX;
    for (const auto& [player, lane] : lanes_) {
        firstUs = std::min(firstUs, lane.blocks.empty() ? lane.liveUntilUs : lane.blocks.front().timeUs + patienceUs);
    }
    return firstUs;
}

std::optional<SoundMixer::Block> SoundMixer::next(std::uint64_t nowUs) {
    std::erase_if(
        lanes_, [nowUs](const auto& entry) { return entry.second.blocks.empty() && entry.second.liveUntilUs < nowUs; });
    std::optional<std::uint64_t> arrivedUs;
    bool isComplete = true;
    for (const auto& [player, lane] : lanes_) {
        isComplete = isComplete && !lane.blocks.empty();
        if (!lane.blocks.empty()) arrivedUs = std::min(arrivedUs.value_or(nowUs), lane.blocks.front().timeUs);
    }
    const bool isDue =
        arrivedUs ? isComplete || *arrivedUs + patienceUs <= nowUs : lanes_.empty() && nextUs_ + blockUs <= nowUs;
    if (!isDue) return std::nullopt;

    // Times step evenly, as long as that keeps them near the truth.
    const std::uint64_t earliestUs = arrivedUs ? *arrivedUs - patienceUs : nowUs - maxCatchUpUs;
    Block mix{.timeUs = std::min(std::max(nextUs_, earliestUs), nowUs)};
    nextUs_ = mix.timeUs + blockUs;
    for (auto& [player, lane] : lanes_) {
        if (lane.blocks.empty()) continue;
        std::ranges::transform(mix.samples, lane.blocks.front().samples, mix.samples.begin(), std::plus());
        lane.blocks.pop_front();
    }
    return mix;
}

} // namespace tolvi
