#include "TolviListen/Sound/ListenFramer.h"

#include <algorithm>

namespace tolvi {

namespace {

std::vector<ListenFramer::Frame> copied(const std::function<void(const ListenFramer::Take&)>& push) {
    std::vector<ListenFramer::Frame> frames;
    push([&](const ListenFramer::FrameView& frame) {
        frames.push_back({frame.captureUs, {frame.samples.begin(), frame.samples.end()}, frame.silent});
    });
    return frames;
}

} // namespace

std::vector<ListenFramer::Frame> ListenFramer::push(std::span<const float> interleaved, int channels,
                                                    std::uint64_t startUs) {
    return copied([&](const Take& take) { push(interleaved, channels, startUs, take); });
}

void ListenFramer::push(std::span<const float> interleaved, int channels, std::uint64_t startUs, const Take& take) {
    if (channels < 1) return;
    align(startUs);
    if (channels == 2) {
        const std::size_t size = 2 * static_cast<std::size_t>(frameSamples_);
        std::span<const float> rest = interleaved.first(interleaved.size() / 2 * 2);
        // Nothing waits ahead of them, so whole frames need no copy.
        for (; pending_.empty() && rest.size() >= size; rest = rest.subspan(size)) give(rest.first(size), take);
        pending_.insert(pending_.end(), rest.begin(), rest.end());
    } else {
        for (std::size_t i = 0; i + channels <= interleaved.size(); i += channels) {
            pending_.insert(pending_.end(), {interleaved[i], interleaved[channels > 1 ? i + 1 : i]});
        }
    }
    cut(take);
}

std::vector<ListenFramer::Frame> ListenFramer::push(const std::vector<SoundSamples>& planar, std::uint64_t startUs) {
    if (planar.empty() || planar.front().empty()) return {};
    align(startUs);
    std::size_t length = planar.front().size();
    for (const SoundSamples& channel : planar) length = std::min(length, channel.size());
    const SoundSamples& right = planar[planar.size() > 1 ? 1 : 0];
    for (std::size_t i = 0; i < length; ++i) pending_.insert(pending_.end(), {planar.front()[i], right[i]});
    return copied([this](const Take& take) { cut(take); });
}

void ListenFramer::align(std::uint64_t startUs) {
    const std::uint64_t expectedUs = pendingStartUs_ + durationUs(buffered());
    if (std::max(startUs, expectedUs) - std::min(startUs, expectedUs) > durationUs(frameSamples_)) pending_.clear();
    if (pending_.empty()) pendingStartUs_ = startUs;
}

void ListenFramer::give(std::span<const float> frame, const Take& take) {
    take({pendingStartUs_, frame, std::ranges::all_of(frame, [](float sample) { return sample == 0; })});
    pendingStartUs_ += durationUs(frameSamples_);
}

void ListenFramer::cut(const Take& take) {
    std::size_t next = 0;
    for (const std::size_t size = 2 * static_cast<std::size_t>(frameSamples_); pending_.size() - next >= size;
         next += size) {
        give(std::span(pending_).subspan(next, size), take);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(next));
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
