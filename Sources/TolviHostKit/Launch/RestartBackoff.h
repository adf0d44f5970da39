#pragma once

#include "TolviBase/System/Clock.h"

#include <algorithm>
#include <cmath>

namespace tolvi {

/// The delay before the host is started again. It doubles with each quick exit.
struct RestartBackoff {
    Seconds base = 1s;
    Seconds cap = 30s;
    Seconds stableAfter = 30s; ///< A run this long starts the sequence again.
    std::int64_t failures = 0;

    Seconds nextDelay(Seconds afterRunning) {
        if (afterRunning >= stableAfter) reset();
        return std::min(base * std::exp2(static_cast<double>(failures++)), cap);
    }
    void reset() { failures = 0; }

    bool operator==(const RestartBackoff&) const = default;
};

} // namespace tolvi
