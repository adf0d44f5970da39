#include "TolviLinux/Power/LinuxPower.h"

#include "TolviLinux/Services/DesktopServices.h"
#include "TolviLinux/Sysfs.h"

#include <algorithm>

#include <fmt/core.h>

namespace tolvi {
namespace {

/// A zone's trip points say what the kernel does at a temperature: start a fan, throttle, or shut down.
Thermal stateOf(const Path& zone) {
    const auto temperature = Sysfs::number(zone / "temp");
    Thermal state = Thermal::nominal;
    for (int trip = 0; temperature; ++trip) {
        const std::string type = Sysfs::text(zone / fmt::format("trip_point_{}_type", trip));
        if (type.empty()) break;
        // Drivers mark an unused trip point with zero or less.
        const std::int64_t limit = Sysfs::number(zone / fmt::format("trip_point_{}_temp", trip)).value_or(0);
        if (limit <= 0 || *temperature < limit) continue;
        state = std::max(state, type == "active"    ? Thermal::fair
                                : type == "passive" ? Thermal::serious
                                                    : Thermal::critical);
    }
    return state;
}

} // namespace

PowerFacts LinuxPower::facts() {
    PowerFacts facts;
    for (const Path& supply : Sysfs::devices("power_supply")) {
        // The battery of a mouse or a headset.
        if (Sysfs::text(supply / "scope") == "Device") continue;
        if (Sysfs::text(supply / "type") != "Battery") {
            if (const auto online = Sysfs::number(supply / "online"))
                facts.onMains = facts.onMains.value_or(false) || *online != 0;
        } else if (const auto percent = Sysfs::number(supply / "capacity")) {
            facts.battery = static_cast<int>(std::clamp<std::int64_t>(*percent, 0, 100));
        }
    }
    for (const Path& zone : Sysfs::devices("thermal")) facts.thermal = std::max(facts.thermal, stateOf(zone));
    return facts;
}

bool LinuxPower::setSleepDisabled(bool disabled) {
    if (!disabled) inhibitor_.close();
    if (disabled && !inhibitor_) {
        const BusReply reply =
            system_.call(DesktopServices::loginManager(), "Inhibit", "ssss",
                         {"sleep:handle-lid-switch", "Tolvi", "A phone is using this computer", "block"});
        inhibitor_ = FileDescriptor(static_cast<int>(reply.value().integer().value_or(-1)));
    }
    return static_cast<bool>(inhibitor_) == disabled;
}

} // namespace tolvi
