#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviPlatform/Power.h"

#include <string_view>

/// When a machine that is being kept awake must be allowed to sleep again.
namespace tolvi::PowerGuardPolicy {

inline constexpr Seconds heartbeatInterval = 10s;
inline constexpr Seconds heartbeatTimeout = 35s;
inline constexpr Seconds idleExit = 60s;
inline constexpr int minimumBattery = 10;
inline constexpr int maximumBattery = 95;

enum class Revert { heartbeat, battery, thermal };
std::string_view rawValue(Revert revert);

int clampedFloor(std::int64_t percent);
std::optional<Revert> check(const PowerFacts& facts, int floor, Seconds sinceBeat);

} // namespace tolvi::PowerGuardPolicy
