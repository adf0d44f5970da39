#include "Harness/Benchmark.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <ctime>

#include <fmt/core.h>
#include <unistd.h>

namespace tolvi::bench {
namespace {

std::map<std::string, void (*)()>& registry() {
    static std::map<std::string, void (*)()> benchmarks;
    return benchmarks;
}

std::string quantity(double value, std::string_view unit) {
    return std::abs(value) >= 100 ? fmt::format("{:.0f} {}", value, unit) : fmt::format("{:.3g} {}", value, unit);
}

} // namespace

Benchmark::Benchmark(const char* name, void (*run)()) noexcept {
    registry().emplace(name, run);
}

void report(const Figure& figure) {
    const bool isCeiling = figure.goal == Figure::Goal::atMost;
    const double bound = figure.ratio * figure.reference;
    const bool isMet = isCeiling ? figure.ours <= bound : figure.ours >= bound;
    const std::string ratio = figure.reference == 0 ? "-" : fmt::format("{:.3g}", figure.ours / figure.reference);
    fmt::print("| {} | {} | {}: {} | {} | {} {} | {} |\n", figure.what, quantity(figure.ours, figure.unit), figure.peer,
               quantity(figure.reference, figure.unit), ratio, isCeiling ? "≤" : "≥", figure.ratio,
               isMet ? "yes" : "NO");
    std::fflush(stdout);
}

double milliseconds(const std::function<void()>& action) {
    const Seconds start = Clock::uptime();
    action();
    return (Clock::uptime() - start).count() * 1000;
}

Samples sample(int count, const std::function<void()>& action) {
    action();
    Samples samples(count);
    for (double& value : samples) value = milliseconds(action);
    return samples;
}

double percentile(Samples samples, double fraction) {
    std::ranges::sort(samples);
    return samples.at(roundedCast<std::size_t>(fraction * static_cast<double>(samples.size() - 1)));
}

void reportPercentiles(const Figure& row, const Samples& samples, std::initializer_list<Percentile> at) {
    for (const Percentile& one : at) {
        Figure figure = row;
        figure.what = fmt::format("{}, {}", row.what, one.label);
        figure.ours = percentile(samples, one.fraction);
        report(figure);
    }
}

namespace {

constexpr int runs = 100;

std::function<void()> runner(const test::Sandbox& sandbox, const Words& words) {
    return [command = Command{.words = words, .environment = sandbox.environment}] {
        if (ChildProcess(command).wait()->code != 0) throw std::runtime_error(command.words[0] + " failed");
    };
}

} // namespace

double medianRun(const test::Sandbox& sandbox, const Words& words) {
    return percentile(sample(runs, runner(sandbox, words)), 0.5);
}

std::pair<double, double> medianRuns(const test::Sandbox& sandbox, const Words& ours, const Words& theirs) {
    const auto runOurs = runner(sandbox, ours);
    const auto runTheirs = runner(sandbox, theirs);
    runOurs();
    runTheirs();
    Samples ourSamples;
    Samples theirSamples;
    for (int run = 0; run < runs; ++run) {
        ourSamples.push_back(milliseconds(runOurs));
        theirSamples.push_back(milliseconds(runTheirs));
    }
    return {percentile(ourSamples, 0.5), percentile(theirSamples, 0.5)};
}

Seconds processorTime(pid_t pid) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        throw std::runtime_error("the measured process has ended");
    }
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

double residentMegabytes(pid_t pid) {
    const std::string sizes = Files::read(fmt::format("/proc/{}/statm", pid)).value();
    const long pages = parseDigits<long>(Text::split(sizes, ' ').at(1)).value();
    return static_cast<double>(pages * sysconf(_SC_PAGESIZE)) / (1 << 20);
}

} // namespace tolvi::bench

int main(int argc, char** argv) try {
    const tolvi::Words chosen(argv + 1, argv + argc);
    for (const auto& [name, run] : tolvi::bench::registry()) {
        if (chosen.empty() || tolvi::contains(chosen, name)) run();
    }
} catch (const std::exception& error) {
    tolvi::logLine(error.what());
    return 1;
}
