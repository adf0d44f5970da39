#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

struct FocusSnapshot {
    std::string identity;
    bool editable = false;
    bool password = false;
    std::int32_t pid = 0;

    bool operator==(const FocusSnapshot&) const = default;
};

struct FocusEvent {
    std::string target;
    bool editable = false;
    bool password = false;

    Json toJson() const;
    bool operator==(const FocusEvent&) const = default;
};

/// The phone types blind: by the time its text arrives, the user may have clicked elsewhere. So each distinct focus
/// gets a revision, and text is typed only while the revision that it names is still the current one.
class FocusTracker {
public:
    /// Makes the next observation report, even if nothing has changed.
    void request() { requested_ = true; }
    /// After anything that may have moved the focus.
    void invalidateCache() { cacheable_ = false; }

    std::optional<FocusEvent> observe(const FocusSnapshot& snapshot);

    bool accepts(std::string_view target, const FocusSnapshot& now) const;
    /// Spares a fresh snapshot while the last is young and the element the same. Never for a password field.
    bool acceptsCached(std::string_view target, std::int32_t pid, std::string_view identity, Seconds age,
                       Seconds maxAge) const;

private:
    std::optional<FocusSnapshot> current_;
    std::int64_t revision_ = 0;
    bool requested_ = false;
    bool cacheable_ = false;
};

} // namespace tolvi
