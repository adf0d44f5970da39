#include "TolviListen/Sound/ListenFramer.h"

#include <algorithm>

namespace tolvi {

std::vector<ListenFramer::Frame> ListenFramer::push(std::span<const float> interleaved, int channels,
                                                    std::uint64_t startUs) {
    if (channels < 1) return {};
    align(startUs);
    for (std::size_t i = 0; i + channels <= interleaved.size(); i += channels) {
        pending_.insert(pending_.end(), {interleaved[i], interleaved[channels > 1 ? i + 1 : i]});
    }
    return cut();
}

std::vector<ListenFramer::Frame> ListenFramer::push(const std::vector<SoundSamples>& planar, std::uint64_t startUs) {
    if (planar.empty() || planar.front().empty()) return {};
    align(startUs);
    std::size_t length = planar.front().size();
    for (const SoundSamples& channel : planar) length = std::min(length, channel.size());
    const SoundSamples& right = planar[planar.size() > 1 ? 1 : 0];
    for (std::size_t i = 0; i < length; ++i) pending_.insert(pending_.end(), {planar.front()[i], right[i]});
    return cut();
}

void ListenFramer::align(std::uint64_t startUs) {
    const std::uint64_t expectedUs = pendingStartUs_ + durationUs(buffered());
    if (std::max(startUs, expectedUs) - std::min(startUs, expectedUs) > durationUs(frameSamples_)) pending_.clear();
    if (pending_.empty()) pendingStartUs_ = startUs;
}

std::vector<ListenFramer::Frame> ListenFramer::cut() {
    std::vector<Frame> frames;
    auto next = pending_.begin();
    for (const int size = 2 * frameSamples_; pending_.end() - next >= size; next += size) {
        const bool silent = std::all_of(next, next + size, [](float sample) { return sample == 0; });
        frames.push_back({pendingStartUs_, {next, next + size}, silent});
        pendingStartUs_ += durationUs(frameSamples_);
    }
    pending_.erase(pending_.begin(), next);
    return frames;
}

std::optional<ListenFrameQueue::Entry> ListenFrameQueue::dequeue(int samples) {
    if (frames_.empty()) return std::nullopt;
    Entry taken{frames_.front().captureUs, true, 0};
    while (taken.samples < samples && !frames_.empty()) {
        Entry& oldest = frames_.front();
        const int share = std::min(oldest.samples, samples - taken.samples);
        taken.samples += share;
        taken.silent = taken.silent && oldest.silent;
        oldest.samples -= share;
        oldest.captureUs += std::int64_t{share} * 1'000'000 / sampleRate_;
        if (oldest.samples == 0) frames_.pop_front();
    }
    return taken;
}

void ListenFrameQueue::dropNewest(int samples) {
    for (; !frames_.empty() && frames_.back().samples <= samples; frames_.pop_back()) samples -= frames_.back().samples;
    if (!frames_.empty()) frames_.back().samples -= samples;
}

} // namespace tolvi
