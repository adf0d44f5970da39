#pragma once

#include "TolviPlatform/UserSession.h"

/// The two readings of the session's facts.
namespace tolvi::SessionLock {

/// For the streams, which also run without a desktop: only a screen that is known to be locked counts.
inline bool isLocked(const std::optional<SessionFacts>& facts) {
    return facts && facts->screenIsLocked.value_or(false);
}

/// For verbs that act unasked: no desktop at all, and another user at the console, count too.
inline bool isLockedOrAway(const std::optional<SessionFacts>& facts) {
    return !facts || isLocked(facts) || !facts->isOnConsole.value_or(true);
}

} // namespace tolvi::SessionLock
