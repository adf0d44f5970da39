#pragma once

#include "TolviBase/System/Clock.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>

namespace tolvi {

/// What this process has posted through XTest. X events carry no mark of who made them, so the raw events of the XTest
/// devices that match an entry are taken for this process's own, and the rest for someone else's.
///
/// A pointer moved to where it is gives no raw event, and its entry is left to expire.
class PostLedger {
public:
    enum class Kind : std::uint8_t { keyDown, buttonDown, buttonUp, motion };

    /// An event that gives no raw event after all cannot claim one for long.
    static constexpr Seconds lifetime = 1s;

    void posted(Kind kind, std::uint8_t detail) {
        const std::scoped_lock lock(mutex_);
        const Seconds now = Clock::uptime();
        forget(now);
        entries_.push_back({kind, detail, now});
    }

    /// True, once, for an event that this process posted.
    bool claim(Kind kind, std::uint8_t detail) {
        const std::scoped_lock lock(mutex_);
        forget(Clock::uptime());
        const auto found = std::ranges::find_if(
            entries_, [&](const Entry& entry) { return entry.kind == kind && entry.detail == detail; });
        if (found == entries_.end()) return false;
        entries_.erase(found);
        return true;
    }

private:
    struct Entry {
        Kind kind;
        std::uint8_t detail;
        Seconds at;
    };

    void forget(Seconds now) {
        while (!entries_.empty() && now - entries_.front().at > lifetime) entries_.pop_front();
    }

    std::mutex mutex_;
    std::deque<Entry> entries_;
};

} // namespace tolvi
