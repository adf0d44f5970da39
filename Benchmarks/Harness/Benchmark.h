#pragma once

#include "Support/Sandbox.h"
#include "TolviBase/System/Clock.h"

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tolvi::bench {

/// One row of the table: our measure beside that of a peer in the same run, or beside a stated budget.
struct Figure {
    enum class Goal { atMost, atLeast };

    std::string what;
    std::string unit;
    double ours = 0;
    std::string peer; ///< What `reference` is: a program, or "budget".
    double reference = 0;
    double ratio = 1; ///< The bound on `ours` over `reference`.
    Goal goal = Goal::atMost;
};

void report(const Figure& figure);

/// Defining one at namespace scope adds it to the program, whose arguments choose benchmarks by name.
struct Benchmark {
    Benchmark(const char* name, void (*run)()) noexcept;
};

using Samples = std::vector<double>;

double milliseconds(const std::function<void()>& action);
/// The milliseconds of each of `count` runs, after one to warm up.
Samples sample(int count, const std::function<void()>& action);
/// `fraction` is 0.5 for the median.
double percentile(Samples samples, double fraction);

/// A row of each of these percentiles of `samples`, named "`what`, p50" and so on, against `row`'s peer and bound.
struct Percentile {
    const char* label;
    double fraction;
};
inline constexpr Percentile p50{"p50", 0.5};
inline constexpr Percentile p95{"p95", 0.95};
void reportPercentiles(const Figure& row, const Samples& samples, std::initializer_list<Percentile> at = {p50, p95});

/// The median milliseconds of a whole process. It is started directly: the sandbox's wrapper would add the same time
/// to both sides and blur the ratio.
double medianRun(const test::Sandbox& sandbox, const Words& words);
/// The same for two processes, run in turns, so that a change of the machine's load falls on both alike.
std::pair<double, double> medianRuns(const test::Sandbox& sandbox, const Words& ours, const Words& theirs);

/// Of all threads of a running process.
Seconds processorTime(pid_t pid);
double residentMegabytes(pid_t pid);

} // namespace tolvi::bench
