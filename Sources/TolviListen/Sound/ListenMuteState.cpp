#include "TolviListen/Sound/ListenMuteState.h"

namespace tolvi {

bool ListenMuteState::set(bool on) {
    if (!on) return restore();
    if (!isClosed_ && !saved_) mute();
    return true;
}

void ListenMuteState::mute() {
    const auto output = outputs_.defaultOutput();
    if (!output || !output->uid || !output->muted) return;
    saved_ = Report{true, *output->uid, *output->muted};
    if (keep_) keep_(saved_);
    report_(*saved_);
    if (*output->muted || outputs_.setMuted(*output->uid, true)) return;
    saved_.reset();
    if (keep_) keep_(std::nullopt);
    report_({false, *output->uid, false});
}

bool ListenMuteState::restore() {
    if (!saved_) return true;
    if (!saved_->was && outputs_.setMuted(saved_->device, false).kind == SoundOutputs::Outcome::Kind::failed)
        return false;
    const Report restored{false, saved_->device, saved_->was};
    saved_.reset();
    if (keep_) keep_(std::nullopt);
    report_(restored);
    return true;
}

bool ListenMuteState::close() {
    isClosed_ = true;
    return restore();
}

} // namespace tolvi
