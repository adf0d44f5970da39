#include "TolviCore/Touchpad/FocusTracker.h"

namespace tolvi {

Json FocusEvent::toJson() const {
    return Json::object({{"type", "focus"}, {"target", target}, {"editable", editable}, {"password", password}});
}

std::optional<FocusEvent> FocusTracker::observe(const FocusSnapshot& snapshot) {
    cacheable_ = true;
    const bool wasRequested = std::exchange(requested_, false);
    if (current_ != snapshot) {
        current_ = snapshot;
        ++revision_;
    } else if (!wasRequested) {
        return std::nullopt;
    }
    return FocusEvent{std::to_string(revision_), snapshot.editable, snapshot.password};
}

bool FocusTracker::accepts(std::string_view target, const FocusSnapshot& now) const {
    return current_ == now && target == std::to_string(revision_);
}

bool FocusTracker::acceptsCached(std::string_view target, std::int32_t pid, std::string_view identity, Seconds age,
                                 Seconds maxAge) const {
    if (!cacheable_ || !current_ || current_->password) return false;
    return pid > 0 && current_->pid == pid && current_->identity == identity && age >= 0s && age <= maxAge &&
           target == std::to_string(revision_);
}

} // namespace tolvi
