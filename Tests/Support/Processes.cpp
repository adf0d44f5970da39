#include "Support/Processes.h"

#include "TolviBase/System/ChildProcess.h"

#include <sstream>

namespace tolvi::test {
namespace {

bool anyAlive(pid_t id, bool byGroup) {
    const auto listing = ChildProcess::run({.words = {"ps", "-eo", "pid=,pgid=,stat="}}, Deadline(10s));
    if (!listing || listing->status != 0) throw std::runtime_error("ps failed");
    std::istringstream lines(listing->output);
    pid_t pid = 0;
    pid_t group = 0;
    std::string state;
    while (lines >> pid >> group >> state) {
        if ((byGroup ? group : pid) == id && !state.starts_with('Z')) return true;
    }
    return false;
}

} // namespace

bool isAlive(pid_t pid) {
    return anyAlive(pid, false);
}

bool isAnyAlive(pid_t processGroup) {
    return anyAlive(processGroup, true);
}

} // namespace tolvi::test
