#include "EndToEnd/Application/HostWords.h"
#include "Support/Processes.h"
#include "Support/RunningApplication.h"
#include "Support/Sandbox.h"
#include "Support/SoundServer.h"
#include "Support/StreamClient.h"
#include "Support/TcpDisplay.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <csignal>
#include <iostream>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

using testing::HasSubstr;

std::string processFile(int pid, std::string_view name) {
    return Files::read(Path("/proc") / std::to_string(pid) / name).value_or("");
}

TEST(ApplicationShell, RunsOnceOpensStudioOnASecondLaunchAndEndsWithItsHost) {
    RunningApplication app;
    app.launch();
    const int host = app.host.launches().at(0).pid;
    app.awaitRequest("GET /api/setup");
    app.await(app.statusItem);
    EXPECT_FALSE(Text::includes(processFile(app.program().pid(), "maps"), "WebEngine"));

    EXPECT_EQ(app.desktop.run({Paths::program("Tolvi")}).status, 0);
    app.awaitRequest("GET /studio/");
    app.desktop.output({"wmctrl", "-c", std::string(app.studio)});
    app.awaitGone(app.studio);
    EXPECT_EQ(app.desktop.run({Paths::program("Tolvi")}).status, 0);
    app.awaitRequest("GET /studio/", 2);
    EXPECT_EQ(app.host.launches().size(), 1U);

    EXPECT_EQ(app.quit(), 0);
    EXPECT_NE(kill(host, 0), 0);
}

TEST(ApplicationShell, OpensTheSetupWhenTheHostAsksAndEndsTheHostWhenTheDisplayGoes) {
    RunningApplication app;
    app.host.reply("GET /api/setup", R"({"autoOpen":true})");
    app.launch();
    app.await(app.studio);

    // The stand-in leaves by itself when it is orphaned, unless it is stopped.
    const int host = app.host.launches().at(0).pid;
    kill(host, SIGSTOP);
    app.type(app.studio, {"Shift_L"});
    app.desktop.output({"xdotool", "getactivewindow", "windowkill"});
    app.program().wait();
    // It is stopped, so only SIGKILL ends it, once the two seconds of SIGTERM are over.
    EXPECT_TRUE(eventually([&] { return kill(host, 0) != 0; }));
}

TEST(ApplicationShell, WithoutADisplaySaysSoInOneLineAndExitsWithThree) {
    Sandbox sandbox;
    EXPECT_EQ(sandbox.run({Paths::program("Tolvi")}),
              (Result{3, "", "Tolvi needs a graphical session on X11, and DISPLAY names no display\n"}));
    // Far above the numbers that the tests' desktops take, lowest first.
    int number = 900;
    while (Files::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    sandbox.environment["DISPLAY"] = ":" + std::to_string(number);
    EXPECT_EQ(sandbox.run({Paths::program("Tolvi")}),
              (Result{3, "",
                      "Tolvi needs a graphical session on X11, and the display :" + std::to_string(number) +
                          " does not answer\n"}));
}

// Whenever the display breaks off while the application starts, before its own look at the display, while the toolkit
// connects or after, the application leaves with a line and a status, and never aborts or crashes.
TEST(ApplicationShell, LeavesWithOneLineWheneverTheDisplayBreaksOffDuringItsStart) {
    RunningApplication app;
    const std::string local = app.desktop.environment.at("DISPLAY");
    std::map<int, int> statuses;
    // Here the toolkit connects within some milliseconds of the first look, and is done within some tens.
    for (int round = 0; round < 2; ++round) {
        for (int milliseconds = 0; milliseconds <= 300; milliseconds += milliseconds < 40 ? 1 : 20) {
            const TcpDisplay display(local, {TcpDisplay::Fault::Kind::cut, std::chrono::milliseconds(milliseconds)});
            app.desktop.environment["DISPLAY"] = display.name();
            const Result result = app.desktop.run({Paths::program("Tolvi")});
            ++statuses[result.status];
            const std::string name = std::to_string(milliseconds) + " ms: " + result.errors;
            EXPECT_THAT(result.status, testing::AnyOf(1, 3)) << name;
            // Shared memory cannot cross TCP, which the toolkit says as it starts: that is no failure of its start.
            std::vector<std::string_view> lines = Text::split(result.errors, '\n');
            std::erase_if(lines, [](std::string_view line) {
                return line.empty() || Text::includes(line, "xcb_shm_create_segment() failed");
            });
            EXPECT_THAT(lines,
                        testing::ElementsAre(testing::AnyOf("Tolvi needs a graphical session on X11, and the display " +
                                                                display.name() + " does not answer",
                                                            "Tolvi needs a graphical session on X11, and the display " +
                                                                display.name() + " broke off while Tolvi started",
                                                            "Tolvi lost the display " + display.name())))
                << name;
        }
    }
    for (const auto& [status, count] : statuses) RecordProperty("status " + std::to_string(status), count);
}

TEST(ApplicationShell, ACrashOrAKillEndsTheHostToo) {
    for (const int signal : {SIGSEGV, SIGKILL}) {
        RunningApplication app;
        app.launch();
        const int host = app.host.launches().at(0).pid;
        // Stopped, it neither leaves by itself nor heeds SIGTERM: only the SIGKILL two seconds later ends it.
        kill(host, SIGSTOP);
        app.program().signal(signal);
        EXPECT_EQ(app.program().wait(), 128 + signal);
        const Deadline bound(3s + 1s);
        EXPECT_TRUE(eventually([&] { return !isAlive(host); })) << signal;
        EXPECT_GT(bound.remaining(), 0s) << signal;
    }
}

/// In kB, from the kernel's sums of the process's mappings: "Rss", or "Pss", which shares each page among its users.
long memory(int pid, std::string_view kind) {
    const std::string rollup = processFile(pid, "smaps_rollup");
    const std::size_t at = rollup.find("\n" + std::string(kind) + ":");
    return at == std::string::npos ? -1 : std::stol(rollup.substr(at + kind.size() + 2));
}

TEST(ApplicationShell, ItsHostIsWatchedByASmallProgramOfItsOwn) {
    RunningApplication app;
    app.launch();
    app.await(app.statusItem);
    app.openPopover();
    const int host = app.host.launches().at(0).pid;
    int watchdog = 0;
    for (const Path& task : Files::list(Path("/proc") / std::to_string(app.program().pid()) / "task")) {
        const std::string children = Files::read(task / "children").value_or("");
        for (const std::string_view child : Text::split(children, ' ')) {
            if (!child.empty() && child != std::to_string(host)) watchdog = std::stoi(std::string(child));
        }
    }
    ASSERT_NE(watchdog, 0);
    const long appMemory = memory(app.program().pid(), "Rss");
    std::cout << fmt::format("application: Rss {} kB, Pss {} kB; watchdog: Rss {} kB, Pss {} kB\n", appMemory,
                             memory(app.program().pid(), "Pss"), memory(watchdog, "Rss"), memory(watchdog, "Pss"));
    EXPECT_EQ(std::filesystem::read_symlink(Path("/proc") / std::to_string(watchdog) / "exe"),
              Paths::buildFolder() / "Tolvi.app/Contents/MacOS/TolviWatchdog");
    EXPECT_LT(memory(watchdog, "Rss"), appMemory / 20);
}

TEST(ApplicationShell, ItsStartPutsBackAnOutputThatAKilledStreamMutedButNotTheUsersOwnMute) {
    RunningApplication app;
    const SoundServer server(app.desktop);
    const auto killMutingStream = [&] {
        Program stream = app.desktop.startHelper({"audio-stream", "--mute", "1"});
        ASSERT_TRUE(eventually([&] { return server.isMuted("speakers"); }));
        // Its record is written before the output is muted.
        stream.signal(SIGKILL);
        stream.wait();
    };
    server.pactl({"set-sink-mute", "speakers", "1"});
    killMutingStream();
    app.launch();
    EXPECT_TRUE(server.isMuted("speakers"));
    EXPECT_EQ(app.quit(), 0);

    server.pactl({"set-sink-mute", "speakers", "0"});
    killMutingStream();
    EXPECT_TRUE(server.isMuted("speakers"));
    app.launch();
    EXPECT_FALSE(server.isMuted("speakers"));
}

TEST(ApplicationShell, ItsStartTakesAwayTheMonitorOfAKilledStream) {
    RunningApplication app;
    // Xvfb cannot grow past its starting size, so the desktop shrinks to leave room for the monitor.
    app.desktop.output({"xrandr", "--newmode", "small", "0", "100", "0", "0", "0", "100", "0", "0", "0"});
    app.desktop.output({"xrandr", "--addmode", "screen", "small"});
    app.desktop.output({"xrandr", "--output", "screen", "--mode", "small"});
    const auto monitors = [&] { return app.desktop.output({"xrandr", "--listmonitors"}); };
    StreamClient killed(app.desktop, {"--mode", "extend", "--width", "1280", "--height", "720", "--name", "stale"});
    ASSERT_EQ(killed.ready()["mode"], "extend") << killed.ready();
    killed.program().signal(SIGKILL);
    killed.program().wait();
    ASSERT_TRUE(Text::includes(monitors(), "Tolvi (stale)"));
    app.launch();
    EXPECT_FALSE(Text::includes(monitors(), "Tolvi"));
}

TEST(ApplicationShell, MovesIntoATrayThatStartsLater) {
    RunningApplication app;
    app.launch();
    EXPECT_GT(app.await(app.statusItem).frame.y, 800);
    app.startTray();
    EXPECT_FALSE(app.find(app.statusItem));
    app.pointAtTray();
    app.desktop.output({"xdotool", "click", "1"});
    EXPECT_LT(app.await(app.popover).frame.y, 60);
    app.press("Quit Tolvi");
    EXPECT_EQ(app.program().wait(), 0);
}

} // namespace
} // namespace tolvi::test
