#include "TolviLinux/System/LinuxMachine.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Services/DesktopServices.h"
#include "TolviLinux/Sysfs.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr Seconds loadSample = 100ms;
constexpr Seconds lockTimeout = 3s;

/// The numbers on the line of a /proc file that begins with `label`.
std::vector<std::uint64_t> figures(const Path& file, std::string_view label) {
    const std::string content = Files::read(file).value_or("");
    std::vector<std::uint64_t> result;
    for (const std::string_view line : Text::split(content, '\n')) {
        if (!line.starts_with(label)) continue;
        for (const std::string_view word : Text::split(line, ' ')) {
            if (const auto number = parseDigits<std::uint64_t>(word)) result.push_back(*number);
        }
    }
    return result;
}

std::optional<double> processorLoad() {
    // User, nice, system, idle, waiting, interrupts, soft interrupts, stolen. The later ones repeat user time.
    constexpr std::size_t kinds = 8;
    const auto before = figures("/proc/stat", "cpu ");
    sleepFor(loadSample);
    const auto after = figures("/proc/stat", "cpu ");
    if (before.size() < kinds || after.size() < kinds) return std::nullopt;
    double busy = 0;
    double total = 0;
    for (std::size_t kind = 0; kind < kinds; ++kind) {
        const auto ticks = static_cast<double>(saturatingSubtract(after[kind], before[kind]));
        total += ticks;
        if (kind != 3 && kind != 4) busy += ticks;
    }
    return total > 0 ? std::optional(busy / total) : std::nullopt;
}

std::optional<MachineStats::Space> memory() {
    const auto total = figures("/proc/meminfo", "MemTotal:");
    const auto available = figures("/proc/meminfo", "MemAvailable:");
    if (total.empty() || available.empty()) return std::nullopt;
    return MachineStats::Space{saturatingSubtract(total[0], available[0]) * 1024, total[0] * 1024};
}

std::optional<MachineStats::Space> disk() {
    std::error_code error;
    const auto space = std::filesystem::space(ThisProcess::homeFolder(), error);
    if (error) return std::nullopt;
    return MachineStats::Space{space.capacity - space.available, space.capacity};
}

} // namespace

MachineStats LinuxMachine::stats() {
    return {processorLoad(), memory(), disk()};
}

bool LinuxMachine::setBrightness(double level) {
    // Through logind, since the device is root's.
    return std::ranges::any_of(Sysfs::devices("backlight"), [&](const Path& device) {
        const auto most = Sysfs::number(device / "max_brightness");
        return most && system_.call(DesktopServices::loginSession(), "SetBrightness", "ssu",
                                    {"backlight", device.filename().native(),
                                     roundedCast<std::uint32_t>(level * static_cast<double>(*most))});
    });
}

bool LinuxMachine::lockScreen() {
    const auto lock = [&](const BusObject& saver) { return static_cast<bool>(session_.call(saver, "Lock")); };
    if (!std::ranges::any_of(DesktopServices::screenSavers(), lock) &&
        !system_.call(DesktopServices::loginSession(), "Lock"))
        return false;
    // logind only passes the request on, and says yes also when no locker listens.
    return pollUntil(lockTimeout, 50ms, [&] { return user_.facts().value_or(SessionFacts{}).screenIsLocked == true; });
}

bool LinuxMachine::changePower(const std::string& method) {
    // Not interactive: nobody is at the desk to answer a prompt.
    return static_cast<bool>(system_.call(DesktopServices::loginManager(), method, "b", {false}, 10s));
}

} // namespace tolvi
