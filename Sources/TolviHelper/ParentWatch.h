#pragma once

#include "TolviBase/System/SerialQueue.h"

#include <unistd.h>

namespace tolvi {

/// Runs a task on the queue once the host has gone, which shows in this process having another parent.
class ParentWatch {
public:
    ParentWatch(SerialQueue& queue, Task onOrphaned, Seconds interval = 2s) : timer_(queue) {
        timer_.repeat(interval, [parent = getppid(), task = std::move(onOrphaned)] {
            if (getppid() != parent) task();
        });
    }

private:
    Timer timer_;
};

} // namespace tolvi
