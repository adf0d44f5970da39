#include "TolviHelper/Screen/Sources/CapturedPictures.h"

#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviHelper/Screen/StreamFailure.h"
#include "TolviScreen/Protocol/HostClock.h"
#include "TolviScreen/Video/FramePacer.h"

namespace tolvi {

CapturedPictures::CapturedPictures(SerialQueue& queue, ScreenCapture& capture, bool showsCursor,
                                   Seconds trackingInterval)
    : capture_(capture), settings_{.showsCursor = showsCursor}, trackingInterval_(trackingInterval), beat_(queue),
      tracking_(queue) {}

void CapturedPictures::open(PixelSize size) try {
    setSize(size);
    stream_ = capture_.open(settings_, ScreenPrivacy::isPrivate);
} catch (const CaptureError& error) {
    throw StreamFailure{"capture", std::string("cannot start capture: ") + error.what()};
}

void CapturedPictures::start(std::int64_t fps, Sink sink) {
    sink_ = std::move(sink);
    setRate(fps);
    tracking_.repeat(250ms, trackingInterval_, [this] { track(); });
}

void CapturedPictures::setSize(PixelSize size) {
    settings_.width = static_cast<int>(size.width);
    settings_.height = static_cast<int>(size.height);
    reconfigure();
}

void CapturedPictures::setTarget(const CaptureTarget& target) {
    settings_.target = target;
    reconfigure();
}

void CapturedPictures::reconfigure() {
    isPictureAllowed_ = false;
    if (stream_) stream_->configure(settings_);
}

void CapturedPictures::setRate(std::int64_t fps) {
    beat_.repeat(0s, 1.0s / fps, [this] { beat(); });
}

bool CapturedPictures::mayRepeat(std::uint64_t nowUs) {
    if (isPictureAllowed_ && mayStream(nowUs)) return true;
    refresh();
    return false;
}

void CapturedPictures::beat() {
    const auto update = stream_->update();
    if (!update) return;
    const std::uint64_t captureUs = HostClock::fromUptime(update->takenAt);
    taken(*update, captureUs);
    isPictureAllowed_ = mayStream(captureUs);
    // The screen may now stand still, and the phone must not be left with the picture before.
    if (!isPictureAllowed_) return refresh();
    sink_({captureUs, FramePacer::changedFraction(update->dirty, {settings_.width, settings_.height})});
}

} // namespace tolvi
