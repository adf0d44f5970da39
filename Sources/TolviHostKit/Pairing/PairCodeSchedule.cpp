#include "TolviHostKit/Pairing/PairCodeSchedule.h"

namespace tolvi {

bool PairCodeSchedule::shouldFetch(Seconds now, bool visible, std::optional<Seconds> refreshAfter, bool force) const {
    if (inFlight) return false;
    if (force) return true;
    if (!visible) return false;
    const auto hasPassed = [now](Seconds wait, std::optional<Seconds> since) { return !since || now - *since >= wait; };
    if (refreshAfter) return hasPassed(*refreshAfter, fetchedAt);
    return failures == 0 || (!gaveUp() && hasPassed(retryDelays[failures - 1], lastAttempt));
}

void PairCodeSchedule::began(Seconds now, bool force) {
    if (force) failures = 0;
    inFlight = true;
    lastAttempt = now;
}

void PairCodeSchedule::succeeded(Seconds now) {
    inFlight = false;
    failures = 0;
    fetchedAt = now;
}

void PairCodeSchedule::failed(Seconds now) {
    inFlight = false;
    ++failures;
    lastAttempt = now;
}

} // namespace tolvi
