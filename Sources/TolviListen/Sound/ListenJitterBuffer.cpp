#include "TolviListen/Sound/ListenJitterBuffer.h"

#include "TolviBase/Values/Numbers.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr double overflowMs = 100;
constexpr std::size_t minLatenessEntries = 10;

std::int64_t microseconds(double ms) {
    return clampedCast<std::int64_t>(ms * 1000);
}

} // namespace

ListenJitterBuffer::ListenJitterBuffer(const Tuning& tuning, int channels, int sampleRate, int frameSamples)
    : tuning_(tuning), channels_(channels), sampleRate_(sampleRate),
      frameSamples_(frameSamples), stats_{.targetMs = tuning.startMs} {}

void ListenJitterBuffer::push(std::uint32_t seq, std::uint64_t captureUs, std::int64_t arrivalUs, bool discontinuity,
                              SoundSamples samples) {
    ++stats_.received;
    measureLateness(seq, arrivalUs, discontinuity);
    if (!discontinuity && isTooLate(seq)) {
        ++stats_.late;
        return;
    }
    if (nextSeq_ && distance(*nextSeq_, seq) < 0) clearFrames();

    const auto place =
        std::ranges::find_if(frames_, [seq](const Frame& frame) { return distance(seq, frame.seq) >= 0; });
    if (place != frames_.end() && place->seq == seq) return;
    frames_.insert(place, {seq, captureUs, discontinuity, std::move(samples)});
    if (!nextSeq_) nextSeq_ = seq;

    adapt(arrivalUs);
    while (bufferedMs() > tuning_.maxMs + overflowMs && dropOne()) {
    }
}

void ListenJitterBuffer::measureLateness(std::uint32_t seq, std::int64_t arrivalUs, bool discontinuity) {
    if (!anchor_ || discontinuity) {
        anchor_ = Anchor{seq, arrivalUs};
        lateness_.clear();
    }
    const auto sinceAnchorUs =
        clampedCast<std::int64_t>(frameSamples_ * 1e6 / sampleRate_ * distance(anchor_->seq, seq));
    const std::int64_t expectedUs = saturatingAdd(anchor_->arrivalUs, sinceAnchorUs);
    const double lateMs = static_cast<double>(saturatingSubtract(arrivalUs, expectedUs)) / 1000;
    if (lateMs < 0) {
        anchor_ = Anchor{seq, arrivalUs};
        for (Lateness& earlier : lateness_) earlier.ms -= lateMs;
    }
    lateness_.push_back({arrivalUs, std::max(lateMs, 0.0)});
    const std::int64_t cutoffUs = saturatingSubtract(arrivalUs, microseconds(tuning_.jitterWindowMs));
    while (!lateness_.empty() && lateness_.front().atUs < cutoffUs) lateness_.pop_front();
}

bool ListenJitterBuffer::isTooLate(std::uint32_t seq) const {
    return nextSeq_ && (distance(*nextSeq_, seq) < 0 || (seq == *nextSeq_ && concealed_ > 0));
}

void ListenJitterBuffer::adapt(std::int64_t nowUs) {
    if (saturatingSubtract(nowUs, lastAdaptUs_) < microseconds(tuning_.adaptEveryMs)) return;
    lastAdaptUs_ = nowUs;
    std::vector<double> values;
    for (const Lateness& entry : lateness_) values.push_back(entry.ms);
    stats_.jitterMs = percentile(std::move(values), 0.95);
    if (lateness_.size() < minLatenessEntries) return;
    const double desired = std::min(std::max(stats_.jitterMs + tuning_.marginMs, tuning_.minMs), tuning_.maxMs);
    stats_.targetMs = std::max(desired, stats_.targetMs - tuning_.downStepMs);
}

double ListenJitterBuffer::percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(static_cast<double>(values.size()) * fraction))];
}

void ListenJitterBuffer::pull(std::span<float> output, std::int64_t nowUs) {
    std::ranges::fill(output, 0.0F);
    pulledCaptureUs_.reset();
    stats_.playing = stats_.playing || (!frames_.empty() && bufferedMs() >= stats_.targetMs);
    if (!stats_.playing) return;
    correctDrift(nowUs);

    while (const int wanted = static_cast<int>(output.size()) / channels_) {
        if (frames_.empty()) {
            ++stats_.underruns;
            stats_.targetMs = std::min(stats_.targetMs + tuning_.underrunStepMs, tuning_.maxMs);
            stats_.playing = false;
            return;
        }
        const Frame& head = frames_.front();
        const bool isGap = offset_ == 0 && !head.resync && distance(nextSeq_.value_or(head.seq), head.seq) > 0;
        output = output.subspan(static_cast<std::size_t>(isGap ? conceal(wanted) : playHead(output)) * channels_);
    }
}

int ListenJitterBuffer::conceal(int wanted) {
    if (concealed_ == 0) ++stats_.lost;
    const int count = std::min(frameSamples_ - concealed_, wanted);
    concealed_ += count;
    if (concealed_ == frameSamples_) {
        concealed_ = 0;
        nextSeq_ = nextSeq_.value_or(0) + 1;
    }
    return count;
}

int ListenJitterBuffer::playHead(std::span<float> output) {
    const Frame& head = frames_.front();
    // A frame that follows a break ends any silence that was under way.
    concealed_ = 0;
    nextSeq_ = head.seq;
    const int count = std::min(lengthOf(head) - offset_, static_cast<int>(output.size()) / channels_);
    std::copy_n(head.samples.begin() + std::ptrdiff_t{offset_} * channels_, count * channels_, output.begin());
    if (!pulledCaptureUs_) {
        pulledCaptureUs_ = saturatingAdd(head.captureUs, clampedCast<std::uint64_t>(offset_ * 1e6 / sampleRate_));
    }
    offset_ += count;
    if (offset_ >= lengthOf(head)) {
        nextSeq_ = head.seq + 1;
        offset_ = 0;
        frames_.pop_front();
    }
    return count;
}

void ListenJitterBuffer::correctDrift(std::int64_t nowUs) {
    if (bufferedMs() <= stats_.targetMs + tuning_.excessMs) {
        excessSinceUs_.reset();
    } else if (!excessSinceUs_ ||
               (saturatingSubtract(nowUs, *excessSinceUs_) >= microseconds(tuning_.excessHoldMs) && dropOne())) {
        excessSinceUs_ = nowUs;
    }
}

bool ListenJitterBuffer::dropOne() {
    // A frame or a gap that has begun to play is played to its end.
    const int victim = offset_ != 0 || concealed_ != 0 ? 1 : 0;
    if (std::ssize(frames_) < victim + 2) return false;
    const auto successor = frames_.erase(frames_.begin() + victim);
    successor->resync = true;
    if (victim == 0) nextSeq_ = successor->seq;
    ++stats_.late;
    return true;
}

void ListenJitterBuffer::clearFrames() {
    frames_.clear();
    nextSeq_.reset();
    offset_ = concealed_ = 0;
}

void ListenJitterBuffer::reset() {
    clearFrames();
    pulledCaptureUs_.reset();
    excessSinceUs_.reset();
    anchor_.reset();
    lateness_.clear();
    stats_.playing = false;
}

ListenJitterBuffer::Stats ListenJitterBuffer::stats() const {
    Stats current = stats_;
    current.bufferedMs = bufferedMs();
    return current;
}

std::int64_t ListenJitterBuffer::bufferedSamples() const {
    std::int64_t samples = -offset_;
    for (const Frame& frame : frames_) samples += lengthOf(frame);
    return samples;
}

} // namespace tolvi
