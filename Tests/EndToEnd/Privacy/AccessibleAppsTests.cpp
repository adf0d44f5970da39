#include "Support/Desktop.h"
#include "Support/ToolkitFields.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Privacy/AccessibleApps.h"

#include <csignal>

#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

/// The daemon of the desktop's accessibility bus: the one whose command line names the bus's socket.
pid_t busDaemonOf(const Desktop& desktop) {
    const std::string reply =
        desktop.output({"busctl", "--user", "call", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"});
    const auto path = reply.find("unix:path=");
    const std::string socket = reply.substr(path + 10, reply.find_first_of(",\"", path) - path - 10);
    for (const Path& process : Files::list("/proc")) {
        const auto pid = parseDigits<pid_t>(process.filename().string());
        const auto line = pid ? Files::read(process / "cmdline") : std::nullopt;
        if (line && line->starts_with("/usr/bin/dbus-daemon") && line->find(socket) != std::string::npos) return *pid;
    }
    throw std::runtime_error("no daemon of the accessibility bus at " + socket);
}

// Only a bus that answered says that a process has no app on it: one that is silent, or an app that is, leaves it not
// known.
TEST(AccessibleApps, TellsAnAppFoundOneSurelyAbsentAndOneNotKnownApart) {
    Desktop desktop;
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str(), true);
    ToolkitFields fields(desktop, "gtk3");
    Program plain = desktop.start({"sleep", "60"});
    const Pid app = fields.program().pid();
    constexpr Seconds timeout = 250ms;

    AccessibleApps apps;
    const BusApp found = apps.appOf(app, timeout);
    EXPECT_EQ(found.presence, Presence::found);
    EXPECT_EQ(found.root.path, AccessibleApps::rootPath);
    EXPECT_EQ(apps.appOf(plain.pid(), timeout).presence, Presence::absent);

    // Stopped before anyone asked for its root.
    fields.program().signal(SIGSTOP);
    EXPECT_EQ(AccessibleApps().appOf(app, timeout).presence, Presence::notKnown);
    EXPECT_EQ(apps.appOf(app, timeout).presence, Presence::found) << "its root was seen before";
    fields.program().signal(SIGCONT);

    const pid_t daemon = busDaemonOf(desktop);
    ::kill(daemon, SIGSTOP);
    const std::map<Pid, BusApp> silent = apps.appsOf(std::vector{app, plain.pid()}, timeout);
    ::kill(daemon, SIGCONT);
    EXPECT_EQ(silent.at(app).presence, Presence::notKnown);
    EXPECT_EQ(silent.at(plain.pid()).presence, Presence::notKnown) << "a silent bus tells of no absence";
    EXPECT_EQ(apps.appOf(app, timeout).presence, Presence::found) << "once the bus answers again";
}

} // namespace
} // namespace tolvi::test
