#pragma once

#include <sys/types.h>

namespace tolvi::test {

// By `ps`, which counts a zombie as gone: nobody here may reap the orphans.
bool isAlive(pid_t pid);
bool isAnyAlive(pid_t processGroup);

} // namespace tolvi::test
