#include "TolviHelper/Camera/CameraFeeder.h"

namespace tolvi {
namespace {

constexpr std::uint64_t waitsBetweenAsks = 30;
constexpr std::size_t maxAsksInWindow = 2;
constexpr Seconds askWindow = 1s;

} // namespace

void CameraFeeder::push(std::span<const CameraFeedFrame> records, Seconds now) {
    for (const CameraFeedFrame& record : records) push(record, &record == &records.back(), now);
}

bool CameraFeeder::isConnected() {
    const std::lock_guard lock(mutex_);
    return stream_ && stream_->isConnected();
}

void CameraFeeder::stop() {
    const std::lock_guard lock(mutex_);
    stream_.reset();
    decoder_.invalidate();
}

void CameraFeeder::push(const CameraFeedFrame& record, bool show, Seconds now) {
    const std::lock_guard lock(mutex_);
    if (!stream_) return;
    const CameraDecoder::Outcome outcome = decoder_.decode(record.annexB, record.keyframe);
    if (!outcome.picture) {
        if (outcome.result == CameraDecoder::Result::failed || waiting_++ % waitsBetweenAsks == 0) askKeyframe(now);
        return;
    }
    waiting_ = 0;
    if (!show) return;
    stream_->enqueue(
        [&](YuvImage& frame) { compositor_.render(*outcome.picture, record.rotation, record.mirror, frame); });
}

void CameraFeeder::askKeyframe(Seconds now) {
    std::erase_if(lastKeyAsk_, [now](Seconds time) { return now - time >= askWindow; });
    if (lastKeyAsk_.size() >= maxAsksInWindow) return;
    lastKeyAsk_.push_back(now);
    onKeyframeWanted_();
}

} // namespace tolvi
