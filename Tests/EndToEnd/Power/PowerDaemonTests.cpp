#include "Support/StubLoginService.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Text.h"

#include <csignal>

#include <gmock/gmock.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

constexpr std::string_view holding = R"({"holding":true,"type":"power"})";

std::string notHolding(const std::string& reason) {
    return R"({"holding":false,"reason":")" + reason + R"(","type":"power"})";
}

/// An ordinary user is root in a user namespace.
Words asRoot(Words words) {
    if (geteuid() != 0) words.insert(words.begin(), {"unshare", "--map-root-user"});
    return words;
}

struct PowerDaemon : testing::Test {
    PowerDaemon() {
        sandbox.startBus();
        login.emplace(sandbox);
        login->onCall("Inhibit", "h", [this](const Json::Array&) {
            const std::scoped_lock lock(mutex);
            inhibitor = Pipe::open();
            return Json::Array{inhibitor.writeEnd.get()};
        });
    }

    Program startDaemon(Words launcher = {}) {
        std::filesystem::remove(socket);
        launcher.push_back(Paths::program("TolviPowerDaemon"));
        Program daemon = sandbox.start(asRoot(launcher));
        // Binding comes just before listening; the file alone does not show that.
        EXPECT_TRUE(eventually([&] { return Text::includes(sandbox.output({"ss", "-xl"}), socket.native()); }));
        return daemon;
    }

    Program keepAwake() { return sandbox.start(asRoot({Paths::program("TolviHelper"), "keep-awake"})); }

    /// As logind knows it: the inhibitor lasts until every copy of its descriptor is closed.
    bool isInhibited() {
        const std::scoped_lock lock(mutex);
        inhibitor.writeEnd.close();
        return !waitReadable(inhibitor.readEnd.get(), Deadline(0s));
    }

    bool sleepComesBack() {
        return eventually([&] { return !isInhibited() && !Files::exists(record); });
    }

    Sandbox sandbox;
    const Path socket = sandbox.path() / "run/io.tolvi.host.power";
    const Path record = sandbox.path() / "var/db/tolvi/power-daemon.json";
    std::mutex mutex;
    Pipe inhibitor;
    std::optional<StubLoginService> login;
};

TEST_F(PowerDaemon, RunsOnlyAsRoot) {
    EXPECT_EQ(sandbox.run({"unshare", "--user", Paths::program("TolviPowerDaemon")}),
              (Result{1, "", "TolviPowerDaemon: must run as root (systemd)\n"}));
    EXPECT_EQ(keepAwake().readLine(), notHolding("unavailable"));
}

TEST_F(PowerDaemon, AHoldEndsOnReleaseWithItsClientAndWithTheDaemon) {
    Program daemon = startDaemon();
    const std::pair<std::string, std::function<void(Program&)>> endings[] = {
        {"released", [](Program& client) { client.writeLine(R"({"type":"release"})"); }},
        {"client gone", [](Program& client) { client.signal(SIGKILL); }},
        {"stopping", [&](Program&) { daemon.signal(SIGTERM); }},
    };
    for (const auto& ending : endings) {
        Program client = keepAwake();
        ASSERT_EQ(client.readLine(), holding);
        EXPECT_TRUE(isInhibited());
        EXPECT_EQ(Json::parse(Files::read(record).value()).value()["previous"], false);
        EXPECT_EQ(status(record.parent_path()).permissions(), std::filesystem::perms::owner_all);
        ending.second(client);
        EXPECT_TRUE(sleepComesBack());
        EXPECT_TRUE(
            eventually([&] { return daemon.errors().ends_with("sleep enabled again (" + ending.first + ")\n"); }));
    }
    EXPECT_EQ(daemon.wait(), 0);
    EXPECT_EQ(login->calls("Inhibit").at(0).at(0), "sleep:handle-lid-switch");
}

TEST_F(PowerDaemon, ServesOneTolviClientAtATimeAndNobodyElse) {
    Program daemon = startDaemon();
    Program first = keepAwake();
    ASSERT_EQ(first.readLine(), holding);

    const FileDescriptor silent = UnixSocket::connect(socket);
    const FileDescriptor foreign = UnixSocket::connect(socket);
    static_cast<void>(UnixSocket::sendNow(foreign.get(), "{\"type\":\"release\"}\n"));
    EXPECT_EQ(readToEnd(foreign.get()).value_or(""), "");

    Program second = keepAwake();
    EXPECT_EQ(second.readLine(), notHolding("busy"));
    second.writeLine(R"({"type":"release"})");
    EXPECT_EQ(second.readLine(), notHolding("released"));
    EXPECT_TRUE(isInhibited());
    EXPECT_THAT(daemon.errors(), HasSubstr("refused a caller"));
}

TEST_F(PowerDaemon, ASecondStartLeavesTheRunningDaemonItsSocketAndOtherWordsGetUsage) {
    const Path program = Paths::program("TolviPowerDaemon");
    const std::string usage = "usage: TolviPowerDaemon\n"
                              "Keeps the machine awake for Tolvi's clients. It runs as root, started by systemd when a "
                              "client connects to its socket, and takes no arguments.\n";
    EXPECT_EQ(sandbox.run({program, "--help"}), (Result{0, usage}));
    EXPECT_EQ(sandbox.run({program, "start"}), (Result{2, "", usage}));

    Program daemon = startDaemon();
    Program first = keepAwake();
    ASSERT_EQ(first.readLine(), holding);
    const std::pair<const char*, Words> seconds[] = {
        {"by hand", {}},
        {"by the socket's own",
         {"systemd-socket-activate", "-l", sandbox.path() / "other.socket", "-E", "TOLVI_SYSTEM_ROOT", "-E",
          "DBUS_SYSTEM_BUS_ADDRESS"}},
    };
    for (auto [how, launcher] : seconds) {
        const bool isActivated = !launcher.empty();
        launcher.push_back(program);
        Program second = sandbox.start(asRoot(launcher));
        // That one starts at the first connection.
        if (isActivated) {
            EXPECT_TRUE(eventually([&] { return !!UnixSocket::connect(sandbox.path() / "other.socket"); }));
        }
        EXPECT_EQ(second.wait(), 1) << how;
        EXPECT_THAT(second.errors(), HasSubstr("TolviPowerDaemon: another daemon is running; this one leaves\n"))
            << how;
    }

    EXPECT_TRUE(daemon.isRunning());
    EXPECT_TRUE(isInhibited());
    Program next = keepAwake();
    EXPECT_EQ(next.readLine(), notHolding("busy"));
    first.writeLine(R"({"type":"release"})");
    EXPECT_EQ(first.readLine(), notHolding("released"));
    EXPECT_TRUE(sleepComesBack());
}

TEST_F(PowerDaemon, TheNextStartUndoesAHoldThatWasLeftBehind) {
    Program client = [&] {
        const Program killed = startDaemon();
        Program holder = keepAwake();
        EXPECT_EQ(holder.readLine(), holding);
        return holder;
    }();
    EXPECT_TRUE(Files::exists(record));

    const Program daemon = startDaemon(
        {"systemd-socket-activate", "-l", socket, "-E", "TOLVI_SYSTEM_ROOT", "-E", "DBUS_SYSTEM_BUS_ADDRESS"});
    client.writeLine(R"({"type":"hold","floor":20})");
    EXPECT_EQ(client.readLine(), holding);
    EXPECT_THAT(daemon.errors(), HasSubstr("TolviPowerDaemon: a hold was left behind; sleep back\n"
                                           "TolviPowerDaemon: sleep enabled again (recovered)\n"));
}

TEST_F(PowerDaemon, AnIdleDaemonEndsAndTheSocketStartsItAgain) {
    const Words activated{"systemd-socket-activate", "-l", socket, "-E", "TOLVI_SYSTEM_ROOT", "-E",
                          "DBUS_SYSTEM_BUS_ADDRESS"};
    Program first = startDaemon(activated);
    {
        Program client = keepAwake();
        ASSERT_EQ(client.readLine(), holding);
        client.closeInput();
        EXPECT_TRUE(sleepComesBack());
    }
    // A minute after the last revert, at a five-second check.
    EXPECT_TRUE(pollUntil(90s, 100ms, [&] { return !first.isRunning(); }));
    EXPECT_EQ(first.wait(), 0);

    const Program second = startDaemon(activated);
    Program client = keepAwake();
    EXPECT_EQ(client.readLine(), holding);
    EXPECT_TRUE(isInhibited());
}

TEST_F(PowerDaemon, ReadsTheBatteryAndTheHeat) {
    for (const auto& [file, content] : {std::pair{"power_supply/AC/type", "Mains"},
                                        {"power_supply/AC/online", "0"},
                                        {"power_supply/BAT0/type", "Battery"},
                                        {"power_supply/BAT0/capacity", "15"},
                                        {"thermal/thermal_zone0/trip_point_0_type", "passive"},
                                        {"thermal/thermal_zone0/trip_point_0_temp", "90000"}}) {
        sandbox.write(Path("sys/class") / file, std::string(content) + "\n");
    }
    const Program daemon = startDaemon();
    Program client = keepAwake();
    EXPECT_EQ(client.readLine(), holding);
    client.writeLine(R"({"type":"hold","floor":20})");
    EXPECT_EQ(client.readLine(), notHolding("battery"));
    EXPECT_TRUE(sleepComesBack());

    client.writeLine(R"({"type":"hold","floor":10})");
    EXPECT_EQ(client.readLine(), holding);
    sandbox.write("sys/class/thermal/thermal_zone0/temp", "91000\n");
    EXPECT_TRUE(sleepComesBack());
    EXPECT_EQ(client.readLine(), notHolding("ended"));
}

TEST_F(PowerDaemon, RegistersOnlyAProgramThatOnlyRootCanChange) {
    const Path folder = sandbox.path() / "opt/100% Tolvi";
    std::filesystem::create_directories(folder);
    for (const char* name : {"TolviHelper", "TolviPowerDaemon"}) copy_file(Paths::program(name), folder / name);
    sandbox.output({"chmod", "-R", "go-w", folder.parent_path()});
    const auto control = [&](const char* action) {
        return sandbox.output(asRoot({folder / "TolviHelper", "power-daemon", action}));
    };
    EXPECT_EQ(control("register"), R"({"error":"unavailable","status":"no-service-manager"})");

    const Path unit = sandbox.path() / "etc/systemd/system/io.tolvi.host.power.service";
    StubService manager(sandbox, "org.freedesktop.systemd1");
    manager.setProperty("Version", "s", "252");
    manager.onCall("GetUnitFileState", "s",
                   [&](const Json::Array&) { return Json::Array{Files::exists(unit) ? "enabled" : "disabled"}; });
    for (const char* method : {"EnableUnitFiles", "DisableUnitFiles", "Reload", "StartUnit", "StopUnit"}) {
        manager.onCall(method, "", [](const Json::Array&) { return Json::Array{}; });
    }
    EXPECT_EQ(control("register"), R"({"status":"enabled"})");
    EXPECT_EQ(manager.calls("StartUnit").at(0).at(0), "io.tolvi.host.power.socket");
    EXPECT_EQ(
        sandbox.run({"systemd-analyze", "verify", "--man=no", unit, Path(unit).replace_extension("socket")}).status, 0);
    EXPECT_EQ(control("unregister"), R"({"status":"not-registered"})");

    sandbox.output({"chmod", "o+w", folder.parent_path()});
    EXPECT_EQ(control("register"), R"({"error":"unsafe-location","status":"not-registered"})");
    EXPECT_EQ(sandbox.helper({"power-daemon", "start"}),
              (Result{2, "", "usage: power-daemon status|register|unregister|open-settings\n"}));
}

} // namespace
} // namespace tolvi::test
