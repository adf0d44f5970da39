#include "TolviHelper/OutputLines.h"

#include "TolviBase/System/FileDescriptor.h"

#include <thread>

namespace tolvi {

OutputLines::OutputLines(SerialQueue& queue, Task onClosed) {
    std::thread([this, &queue, onClosed = std::move(onClosed)] { serve(queue, onClosed); }).detach();
}

void OutputLines::write(std::string_view line) {
    {
        const std::scoped_lock lock(mutex_);
        if (hasFailed_ || pendingBytes_ + line.size() + 1 > maxBacklog) return;
        pending_.push_back(std::string(line).append("\n"));
        pendingBytes_ += pending_.back().size();
    }
    wakeUp_.ring();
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
        if (!wakeUp_.wait(standardOutput)) return false;
    }
}

} // namespace tolvi
