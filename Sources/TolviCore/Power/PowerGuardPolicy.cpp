#include "TolviCore/Power/PowerGuardPolicy.h"

#include <algorithm>

namespace tolvi::PowerGuardPolicy {

std::string_view rawValue(Revert revert) {
    if (revert == Revert::heartbeat) return "heartbeat";
    return revert == Revert::battery ? "battery" : "thermal";
}

int clampedFloor(std::int64_t percent) {
    return static_cast<int>(std::clamp<std::int64_t>(percent, minimumBattery, maximumBattery));
}

std::optional<Revert> check(const PowerFacts& facts, int floor, Seconds sinceBeat) {
    if (sinceBeat > heartbeatTimeout) return Revert::heartbeat;
    if (facts.thermal > Thermal::fair) return Revert::thermal;
    // An unknown power source never ends a hold: a desktop has no battery to read.
    if (facts.onMains.value_or(true) || !facts.battery) return std::nullopt;
    if (*facts.battery < clampedFloor(floor)) return Revert::battery;
    return std::nullopt;
}

} // namespace tolvi::PowerGuardPolicy
