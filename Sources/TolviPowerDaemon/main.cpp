#include "TolviLinux/Power/LinuxPower.h"
#include "TolviLinux/Power/SystemdPowerService.h"
#include "TolviPowerDaemon/Log.h"
#include "TolviPowerDaemon/Server.h"

#include <unistd.h>

namespace {

constexpr std::string_view usage =
    "usage: TolviPowerDaemon\n"
    "Keeps the machine awake for Tolvi's clients. It runs as root, started by systemd when a client connects to its "
    "socket, and takes no arguments.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace tolvi;
    if (argc > 1) {
        const std::string_view word = argv[1];
        const bool isAsked = argc == 2 && (word == "--help" || word == "-h");
        static_cast<void>(writeAll(isAsked ? standardOutput : standardError, usage));
        return isAsked ? 0 : 2;
    }
    if (getuid() != 0) {
        PowerDaemon::log("must run as root (systemd)");
        return 1;
    }
    SystemdPowerServiceHost host;
    if (!host.claim()) {
        PowerDaemon::log("another daemon is running; this one leaves");
        return 1;
    }
    LinuxPower power;
    PowerDaemon::Guard guard(power, PowerDaemon::RecordFile(host.recordFolder()), Clock::uptime);
    return PowerDaemon::Server(host, guard).run();
}
