#pragma once

#include "TolviBase/System/Clock.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace tolvi {

using Task = std::function<void()>;

/// Runs tasks one at a time, in the order given. State that only one queue touches needs no lock.
///
/// Any thread may call a queue and the event sources below. An owner whose tasks capture `this` declares its queue
/// last, or calls `stop()` first, so that no task outlives the other members.
class SerialQueue {
public:
    /// A queue for a thread that exists already, which serves it with `run()`.
    SerialQueue();
    /// A queue with a thread of its own, named after the end of the label. An exception that a task lets out is logged
    /// with that name, and the queue goes on with the next task.
    explicit SerialQueue(std::string_view label);
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    ~SerialQueue();

    void async(Task task);
    void asyncAfter(Seconds delay, Task task);
    /// Waits for the task and rethrows its exception. On the queue itself the task runs at once. The queue must be
    /// served until the task has run.
    void sync(const Task& task);
    bool isCurrent() const;

    /// Serves the queue until `stop()`. An exception of a task leaves through here.
    void run();
    /// No further task starts. Waits for the queue's own thread, unless called from it.
    void stop();

private:
    friend class Timer;
    friend class SignalWatch;
    friend class ReadWatch;
    struct Loop;
    struct Thread;

    std::shared_ptr<Loop> loop_;
    std::unique_ptr<Thread> thread_;
};

/// Runs a task on a queue later. Starting it again, cancelling or destroying it withdraws a task that has not begun.
class Timer {
public:
    explicit Timer(SerialQueue& queue);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void once(Seconds delay, Task task);
    /// Keeps its beat without drift; beats that were missed are skipped.
    void repeat(Seconds firstDelay, Seconds interval, Task task);
    void repeat(Seconds interval, Task task) { repeat(interval, interval, std::move(task)); }
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// While it lives, these signals run a task on the queue in place of their default action.
class SignalWatch {
public:
    SignalWatch(SerialQueue& queue, std::initializer_list<int> signals, std::function<void(int signal)> task);
    /// For SIGTERM, SIGINT and SIGHUP.
    static SignalWatch termination(SerialQueue& queue, Task task);
    SignalWatch(SignalWatch&&) noexcept = default;

private:
    struct State;
    std::shared_ptr<State> state_;
};

/// While it lives, runs a task on the queue whenever a pipe or socket has input or has ended. It makes the descriptor
/// non-blocking. Destroy it on the queue, or after the queue has stopped.
class ReadWatch {
public:
    ReadWatch(SerialQueue& queue, int descriptor, Task task);
    ReadWatch(const ReadWatch&) = delete;
    ReadWatch& operator=(const ReadWatch&) = delete;
    ~ReadWatch();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tolvi
