#pragma once

#include "TolviBase/System/Clock.h"

#include <array>
#include <optional>

namespace tolvi {

/// When to ask the host for a pairing code.
struct PairCodeSchedule {
    /// After the first, second and third failure in a row.
    static constexpr std::array<Seconds, 3> retryDelays{5s, 15s, 45s};

    bool inFlight = false;
    int failures = 0;
    std::optional<Seconds> lastAttempt;
    std::optional<Seconds> fetchedAt;

    /// Only a forced fetch tries again.
    bool gaveUp() const { return failures > std::ssize(retryDelays); }
    /// `refreshAfter` is that of the code that is held, if one is.
    bool shouldFetch(Seconds now, bool visible, std::optional<Seconds> refreshAfter, bool force) const;

    void began(Seconds now, bool force);
    void succeeded(Seconds now);
    void failed(Seconds now);

    bool operator==(const PairCodeSchedule&) const = default;
};

} // namespace tolvi
