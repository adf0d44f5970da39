#include "Harness/Benchmark.h"
#include "Support/Desktop.h"

namespace tolvi::bench {
namespace {

/// Started directly: the sandbox's wrapper would add the same time to both sides and blur the ratio.
double medianRun(const test::Desktop& desktop, const Words& words) {
    const Command command{.words = words, .environment = desktop.environment};
    const auto run = [&] {
        if (ChildProcess(command).wait()->code != 0) throw std::runtime_error(words[0] + " failed");
    };
    return percentile(sample(100, run), 0.5);
}

const Benchmark input("input", [] {
    test::Desktop desktop;
    report({.what = "`hotkey`, whole process",
            .unit = "ms",
            .ours = medianRun(desktop, {test::Paths::program("TolviHelper"), "hotkey", R"(["cmd","shift","t"])"}),
            .peer = "`xdotool key`",
            .reference = medianRun(desktop, {"xdotool", "key", "ctrl+shift+t"}),
            .ratio = 0.75});

    test::Program daemon = desktop.startHelper({"input-daemon"});
    daemon.readLine();
    const auto roundTrip = [&] {
        daemon.writeLine(R"({"id":1,"argv":["hotkey","[\"cmd\",\"shift\",\"t\"]"]})");
        if (daemon.readJson()["code"] != 0) throw std::runtime_error("the daemon's hot key failed");
    };
    report({.what = "`input-daemon` hot key, round trip",
            .unit = "ms",
            .ours = percentile(sample(500, roundTrip), 0.5),
            .peer = "`xdotool key --delay 0`",
            .reference = medianRun(desktop, {"xdotool", "key", "--delay", "0", "ctrl+shift+t"}),
            .ratio = 0.1});
});

} // namespace
} // namespace tolvi::bench
