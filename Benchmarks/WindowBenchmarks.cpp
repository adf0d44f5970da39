#include "Harness/Benchmark.h"
#include "Support/Desktop.h"
#include "Support/TcpDisplay.h"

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

} // namespace
} // namespace tolvi::bench
