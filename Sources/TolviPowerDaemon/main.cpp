#include "TolviLinux/Power/LinuxPower.h"
#include "TolviLinux/Power/SystemdPowerService.h"
#include "TolviPowerDaemon/Log.h"
#include "TolviPowerDaemon/Server.h"

#include <unistd.h>

int main() {
    using namespace tolvi;
    if (getuid() != 0) {
        PowerDaemon::log("must run as root (systemd)");
        return 1;
    }
    LinuxPower power;
    SystemdPowerServiceHost host;
    PowerDaemon::Guard guard(power, PowerDaemon::RecordFile(host.recordFolder()), Clock::uptime);
    return PowerDaemon::Server(host, guard).run();
}
