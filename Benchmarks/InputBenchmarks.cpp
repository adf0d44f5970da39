#include "Harness/Benchmark.h"
#include "Support/Desktop.h"

namespace tolvi::bench {
namespace {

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
