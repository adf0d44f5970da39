#include "Harness/Benchmark.h"
#include "Support/Desktop.h"
#include "Support/TcpDisplay.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/LinuxPlatform.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/Platform.h"
#include "TolviPlatform/Windows.h"

#include <csignal>

#include <fmt/core.h>

namespace tolvi::bench {
namespace {

/// Opens windows, each of its own process, until there are `count`.
void fill(test::Desktop& desktop, std::size_t count) {
    const auto listed = [&] { return desktop.helperReply({"windows"}).items().size(); };
    for (std::size_t i = listed(); i < count; ++i) {
        desktop.serve({"xmessage", "-geometry", "200x100", "-title", fmt::format("Window {}", i), "text"});
    }
    if (!test::eventually([&] { return listed() == count; })) throw std::runtime_error("the windows did not open");
}

const Benchmark windows("windows", [] {
    test::Desktop desktop;
    const Words ours{test::Paths::program("TolviHelper"), "windows"};
    fill(desktop, 20);
    const double few = medianRun(desktop, ours);
    report({.what = "`windows`, 20 windows, whole process",
            .unit = "ms",
            .ours = few,
            .peer = "`wmctrl -lpG`",
            .reference = medianRun(desktop, {"wmctrl", "-lpG"}),
            .ratio = 2});

    fill(desktop, 200);
    const double many = medianRun(desktop, ours);
    report({.what = "`windows`, 200 windows",
            .unit = "ms",
            .ours = many,
            .peer = "20 windows",
            .reference = few,
            .ratio = 10});
    report({.what = "`windows`, 200 windows",
            .unit = "ms",
            .ours = many,
            .peer = "`wmctrl -lpG`",
            .reference = medianRun(desktop, {"wmctrl", "-lpG"}),
            .ratio = 2});

    // A display reached over TCP, as from another machine: the list is read without waiting for the server's intake.
    const test::TcpDisplay remote(desktop.environment.at("DISPLAY"));
    const std::string local = std::exchange(desktop.environment["DISPLAY"], remote.name());
    const double far = medianRun(desktop, ours);
    desktop.environment["DISPLAY"] = local;
    report({.what = "`windows`, 200 windows, display over TCP loopback",
            .unit = "ms",
            .ours = far,
            .peer = "the local socket",
            .reference = many,
            .ratio = 1.5});
});

// A new window of a program that speaks AT-SPI is left out of every picture until it is known not to be a password
// prompt. From the moment it shows to its verdict, for a window of each toolkit, each of a process of its own, beside a
// window of a program with no accessibility tree, which is judged at once.
const Benchmark newWindows("new-windows", [] {
    constexpr int runs = 8;
    test::Desktop desktop;
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", desktop.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str(), 1);
    const auto platform = makeLinuxPlatform();
    const auto judged = [&](const Words& command) {
        Samples samples;
        for (int run = 0; run < runs; ++run) {
            test::Program program = desktop.start(command);
            std::optional<WindowId> window;
            if (!test::eventually([&] {
                    const test::Result found = desktop.run(
                        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program.pid()), "--name", "."});
                    window = parseDigits<WindowId>(Text::trimmed(Text::split(found.output, '\n').front()));
                    return window.has_value();
                })) {
                throw std::runtime_error("no window of " + command.front());
            }
            samples.push_back(milliseconds([&] {
                const auto row = platform->windows().find(*window);
                if (!row || row->verdict == Verdict::notKnown) throw std::runtime_error("no verdict in time");
            }));
            program.signal(SIGTERM);
            program.wait();
        }
        return samples;
    };
    const double bare = percentile(judged({"xterm", "-title", "No tree"}), 0.5);
    const std::string fields = (test::Paths::sourceFolder() / "Tests/Support/ToolkitFields/fields.py").string();
    for (const auto& [toolkit, name] :
         {std::pair("gtk3", "GTK 3"), std::pair("gtk4", "GTK 4"), std::pair("qt5", "Qt 5"), std::pair("qt6", "Qt 6")}) {
        const Samples samples = judged({"/usr/bin/python3", fields, toolkit});
        reportPercentiles({.what = fmt::format("a new {} main window held back until judged", name),
                           .unit = "ms",
                           .peer = "xterm, which has no tree, p50",
                           .reference = bare,
                           .ratio = 100},
                          samples, {p50, {"max", 1.0}});
    }
});

// The connection's own bounded waits against xcb's unbounded ones, on the same server in the same run: a round trip,
// and a connection opened and closed.
const Benchmark xConnection("x-connection", [] {
    test::Desktop desktop;
    const std::string display = desktop.environment.at("DISPLAY");
    setenv("DISPLAY", display.c_str(), 1);
    constexpr int roundTrips = 2000;
    XConnection ours;
    xcb_connection_t* theirs = xcb_connect(display.c_str(), nullptr);
    const auto ourTrips = [&] {
        for (int i = 0; i < roundTrips; ++i) ours.reply(xcb_get_input_focus_reply, xcb_get_input_focus(ours.get()));
    };
    const auto theirTrips = [&] {
        for (int i = 0; i < roundTrips; ++i)
            std::free(xcb_get_input_focus_reply(theirs, xcb_get_input_focus(theirs), nullptr));
    };
    Samples our;
    Samples their;
    // In turns, so that a change of the machine's load falls on both alike.
    for (int round = 0; round < 31; ++round) {
        our.push_back(milliseconds(ourTrips) * 1000 / roundTrips);
        their.push_back(milliseconds(theirTrips) * 1000 / roundTrips);
    }
    xcb_disconnect(theirs);
    report({.what = "X round trip",
            .unit = "µs",
            .ours = percentile(our, 0.5),
            .peer = "xcb's own wait",
            .reference = percentile(their, 0.5),
            // A reply that has not come yet costs one read more, which finds nothing, before the wait.
            .ratio = 1.15});

    const auto ourOpen = [] { XConnection().isOpen(); };
    const auto theirOpen = [&] { xcb_disconnect(xcb_connect(display.c_str(), nullptr)); };
    our.clear();
    their.clear();
    for (int round = 0; round < 200; ++round) {
        our.push_back(milliseconds(ourOpen));
        their.push_back(milliseconds(theirOpen));
    }
    report({.what = "X connection opened and closed",
            .unit = "ms",
            .ours = percentile(our, 0.5),
            .peer = "`xcb_connect`",
            .reference = percentile(their, 0.5),
            .ratio = 1.5});
});

} // namespace
} // namespace tolvi::bench
