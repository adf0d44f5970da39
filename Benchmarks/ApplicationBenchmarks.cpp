#include "Harness/Benchmark.h"
#include "Support/RunningApplication.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::bench {
namespace {

double webEngineProcesses(pid_t pid) {
    double count = 0;
    for (const Path& thread : Files::list("/proc/" + std::to_string(pid) + "/task")) {
        const std::string children = Files::read(thread / "children").value_or("");
        for (const std::string_view child : Text::split(children, ' ')) {
            if (Files::read(Path("/proc") / child / "comm").value_or("").starts_with("QtWebEngine")) ++count;
        }
    }
    return count;
}

const Benchmark application("application", [] {
    test::RunningApplication app;
    app.launch();
    const pid_t pid = app.program().pid();
    app.awaitPolls("GET /api/screen", 1);

    constexpr Seconds idle = 15s;
    const Seconds before = processorTime(pid);
    sleepFor(idle);
    report({.what = "application idle, host running",
            .unit = "% of a core",
            .ours = 100 * (processorTime(pid) - before) / idle,
            .peer = "budget",
            .reference = 1});
    const double enginesAtRest = webEngineProcesses(pid);

    const double resting = residentMegabytes(pid);
    double peak = resting;
    const Path file = app.desktop.write("large", "");
    std::filesystem::resize_file(file, 1 << 30);
    app.desktop.output({test::Paths::program("Tolvi"), file});
    const bool arrived = pollUntil(5min, 20ms, [&] {
        peak = std::max(peak, residentMegabytes(pid));
        return !app.host.requests("POST /api/drop/outbox").empty();
    });
    if (!arrived) throw std::runtime_error("the upload did not arrive");
    report({.what = "application memory, peak of a 1 GiB upload",
            .unit = "MB",
            .ours = peak,
            .peer = "at rest",
            .reference = resting,
            .ratio = 1.25});

    app.desktop.output({test::Paths::program("Tolvi")});
    app.awaitRequest("GET /studio/");
    report({.what = "web engine before Studio opens",
            .unit = "processes",
            .ours = enginesAtRest,
            .peer = "with Studio open",
            .reference = webEngineProcesses(pid),
            .ratio = 0});
});

} // namespace
} // namespace tolvi::bench
