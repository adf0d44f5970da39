#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/System/WakeUp.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace tolvi {

/// The lines that a serving verb writes to the host, written on a thread of their own, so that no release waits behind
/// a host that has stopped reading. What the host leaves unread beyond `maxBacklog` is dropped. A host that closes its
/// end is noticed at once, not at the next line. The thread cannot be stopped: a verb that has one ends by
/// `endProcess`.
class OutputLines {
public:
    static constexpr std::size_t maxBacklog = 1 << 20;

    /// `onClosed` runs once, on the queue, when the output is closed or fails.
    OutputLines(SerialQueue& queue, Task onClosed);
    OutputLines(const OutputLines&) = delete;
    OutputLines& operator=(const OutputLines&) = delete;

    /// Any thread may call it.
    void write(std::string_view line);
    /// Waits until all that was written is out, the output has failed, or `time` has passed.
    void flush(Seconds time);

private:
    void serve(SerialQueue& queue, const Task& onClosed);
    /// Until a line is waiting; false once the output is closed.
    bool awaitLine();

    WakeUp wakeUp_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pending_;
    std::size_t pendingBytes_ = 0;
    bool isWriting_ = false;
    bool hasFailed_ = false;
};

} // namespace tolvi
