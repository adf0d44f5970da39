#pragma once

#include "TolviPlatform/PowerService.h"

namespace tolvi::PowerDaemonControl {

inline constexpr std::string_view usage = "usage: power-daemon status|register|unregister|open-settings";

/// Prints the registration as it is afterwards, with an "error" when the action did not succeed.
void run(PowerService& service, std::string_view action);

} // namespace tolvi::PowerDaemonControl
