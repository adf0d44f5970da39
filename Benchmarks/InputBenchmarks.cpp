#include "Harness/Benchmark.h"
#include "Support/Desktop.h"
#include "Support/FixtureWindow.h"

namespace tolvi::bench {
namespace {

const Benchmark input("input", [] {
    test::Desktop desktop;
    const auto whole = [&](const std::string& what, const Words& ours, const std::string& peer, const Words& theirs) {
        const auto [our, their] = medianRuns(desktop, ours, theirs);
        report({.what = what + ", whole process", .unit = "ms", .ours = our, .peer = peer, .reference = their});
    };
    const std::string helper = test::Paths::program("TolviHelper");
    whole("`hotkey`", {helper, "hotkey", R"(["cmd","shift","t"])"}, "`xdotool key --delay 0`",
          {"xdotool", "key", "--delay", "0", "ctrl+shift+t"});
    const test::Program holder =
        desktop.start({"sh", "-c", "printf 'Hello, world' | xclip -selection clipboard -i -quiet"});
    desktop.output({"sh", "-c", "until xclip -selection clipboard -o >/dev/null 2>&1; do sleep 0.01; done"});
    whole("`clipboard-get` of a text", {helper, "clipboard-get"}, "`xclip -o`",
          {"xclip", "-selection", "clipboard", "-o"});
    // Both type into the same focused text field.
    const test::FixtureWindow field(desktop);
    whole("`type-text` of 12 characters", {helper, "type-text", R"({"text":"Hello, world"})"},
          "`xdotool type --delay 0`", {"xdotool", "type", "--delay", "0", "Hello, world"});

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
