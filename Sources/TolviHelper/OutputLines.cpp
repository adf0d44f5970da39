#include "TolviHelper/OutputLines.h"

#include "TolviBase/System/FileDescriptor.h"

#include <array>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tolvi {

OutputLines::OutputLines(SerialQueue& queue, Task onClosed) : wakeUp_(eventfd(0, EFD_CLOEXEC)) {
    std::thread([this, &queue, onClosed = std::move(onClosed)] { serve(queue, onClosed); }).detach();
}

void OutputLines::write(std::string_view line) {
    {
        const std::scoped_lock lock(mutex_);
        if (hasFailed_ || pendingBytes_ + line.size() + 1 > maxBacklog) return;
        pending_.push_back(std::string(line).append("\n"));
        pendingBytes_ += pending_.back().size();
    }
    const std::uint64_t one = 1;
    static_cast<void>(::write(wakeUp_, &one, sizeof one));
}

void OutputLines::flush(Seconds time) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, time, [this] { return hasFailed_ || (pending_.empty() && !isWriting_); });
}

void OutputLines::serve(SerialQueue& queue, const Task& onClosed) {
    while (awaitLine()) {
        std::string line;
        {
            const std::scoped_lock lock(mutex_);
            line = std::move(pending_.front());
            pending_.pop_front();
            isWriting_ = true;
        }
        // A host that closes its end while this waits for room ends the write too.
        const bool isWritten = writeAll(standardOutput, line);
        const std::scoped_lock lock(mutex_);
        isWriting_ = false;
        pendingBytes_ -= line.size();
        changed_.notify_all();
        if (!isWritten) break;
    }
    {
        const std::scoped_lock lock(mutex_);
        hasFailed_ = true;
        pending_.clear();
        changed_.notify_all();
    }
    queue.async(onClosed);
}

bool OutputLines::awaitLine() {
    while (true) {
        {
            const std::scoped_lock lock(mutex_);
            if (!pending_.empty()) return true;
        }
        // Asking for no event still reports an error or a hang-up: for a pipe, that its reader has gone.
        std::array<pollfd, 2> sources{{{standardOutput, 0, 0}, {wakeUp_, POLLIN, 0}}};
        if (poll(sources.data(), sources.size(), -1) < 0) continue;
        if (sources[0].revents != 0) return false;
        std::uint64_t count = 0;
        if (sources[1].revents != 0) static_cast<void>(read(wakeUp_, &count, sizeof count));
    }
}

} // namespace tolvi
