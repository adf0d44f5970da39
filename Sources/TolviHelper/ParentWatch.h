#pragma once

#include "TolviBase/System/SerialQueue.h"

#include <unistd.h>

namespace tolvi {

/// Runs a task on the queue once the host has gone, which shows in this process having another parent.
class ParentWatch {
public:
    /// The host as the process began. `main` records it before anything else, so that a host that dies while a verb
    /// starts is not mistaken for the parent that adopted us. A host is never the init process, so a process that
    /// already has it for a parent was orphaned before it could look.
    static void recordParent() { recorded = getppid(); }

    /// Looks at once, and then often enough to end well within two seconds of the host.
    ParentWatch(SerialQueue& queue, Task onOrphaned, Seconds interval = 500ms) : timer_(queue) {
        timer_.repeat(0s, interval, [parent = recorded ? recorded : getppid(), task = std::move(onOrphaned)] {
            if (getppid() != parent || parent == 1) task();
        });
    }

private:
    static inline pid_t recorded = 0;

    Timer timer_;
};

} // namespace tolvi
