#include "TolviHostKit/Studio/StudioCaptureGuard.h"

namespace tolvi {

StudioCaptureGuard::Sharing StudioCaptureGuard::report(bool secretsVisible, Seconds now) {
    lastReport_ = now;
    sharing_ = secretsVisible || navigating_ ? Sharing::blocked : Sharing::capturable;
    return sharing_;
}

StudioCaptureGuard::Sharing StudioCaptureGuard::reset(bool navigating) {
    *this = {};
    navigating_ = navigating;
    return sharing_;
}

StudioCaptureGuard::Sharing StudioCaptureGuard::tick(Seconds now) {
    if (!lastReport_ || now < *lastReport_ || now - *lastReport_ > silenceLimit) sharing_ = Sharing::blocked;
    return sharing_;
}

Json StudioCaptureGuard::reply() const {
    return Json::object({{"ok", true}, {"protected", sharing_ == Sharing::blocked}});
}

} // namespace tolvi
