#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/SerialQueue.h"

namespace tolvi {

/// Runs a task on the queue once the host has gone, which shows in this process having another parent.
class ParentWatch {
public:
    /// The host as the process began. `main` records it before anything else, so that a host that dies while a verb
    /// starts is not mistaken for the parent that adopted us. A host is never the init process, so a process that
    /// already has it for a parent was orphaned before it could look.
    static void recordParent() { recorded = ThisProcess::parent(); }

    /// Looks at once, and then often enough to end well within two seconds of the host.
    ParentWatch(SerialQueue& queue, Task onOrphaned, Seconds interval = 500ms) : timer_(queue) {
        timer_.repeat(0s, interval,
                      [parent = recorded ? recorded : ThisProcess::parent(), task = std::move(onOrphaned)] {
                          if (ThisProcess::parent() != parent || parent == 1) task();
                      });
    }

private:
    static inline int recorded = 0;

    Timer timer_;
};

} // namespace tolvi
