#pragma once

#include "TolviBase/System/Clock.h"

namespace tolvi::test {

/// How long a test waits for something that should happen. Only a failing test waits it out, so it is generous.
inline constexpr Seconds patience = 30s;

template <class Condition>
[[nodiscard]] bool eventually(Condition condition) {
    return pollUntil(patience, 10ms, condition);
}

} // namespace tolvi::test
