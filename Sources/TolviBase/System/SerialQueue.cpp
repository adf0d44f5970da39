// An event source shares its queue's loop, and pending handlers hold the source weakly. So sources and queues can be
// destroyed in any order, and a handler that finds its source gone does nothing.

#include "TolviBase/System/SerialQueue.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Numbers.h"

#include <csignal>
#include <future>
#include <mutex>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <fcntl.h>
#include <fmt/core.h>
#include <pthread.h>

namespace tolvi {
namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::duration ticks(Seconds duration) {
    constexpr Seconds century = 24h * 36500;
    return std::chrono::nanoseconds(roundedCast<std::int64_t>(std::min(duration, century).count() * 1e9));
}

} // namespace

struct SerialQueue::Loop {
    asio::io_context context;
};

struct SerialQueue::Thread {
    std::thread thread;
    std::once_flag joined;
};

SerialQueue::SerialQueue() : loop_(std::make_shared<Loop>()) {}

SerialQueue::SerialQueue(std::string_view label)
    : loop_(std::make_shared<Loop>()), thread_(std::make_unique<Thread>()) {
    constexpr std::size_t maxThreadName = 15;
    if (label.size() > maxThreadName) label.remove_prefix(label.size() - maxThreadName);
    thread_->thread = std::thread([loop = loop_, name = std::string(label)] {
        pthread_setname_np(pthread_self(), name.c_str());
        const auto busy = asio::make_work_guard(loop->context);
        // An exception that left this thread would end the process. The task that threw is over; the queue serves on.
        for (bool isServing = true; isServing;) {
            try {
                loop->context.run();
                isServing = false;
            } catch (const std::exception& error) {
                logLine(fmt::format("{}: {}", name, error.what()));
            } catch (...) {
                logLine(fmt::format("{}: a task failed", name));
            }
        }
    });
}

SerialQueue::~SerialQueue() {
    stop();
    if (thread_ && thread_->thread.joinable()) thread_->thread.detach();
}

void SerialQueue::async(Task task) {
    asio::post(loop_->context, std::move(task));
}

void SerialQueue::asyncAfter(Seconds delay, Task task) {
    auto timer = std::make_shared<asio::steady_timer>(loop_->context, ticks(delay));
    timer->async_wait([timer, task = std::move(task)](std::error_code) { task(); });
}

void SerialQueue::sync(const Task& task) {
    if (isCurrent()) return task();
    auto job = std::make_shared<std::packaged_task<void()>>(task);
    std::future<void> done = job->get_future();
    async([job] { (*job)(); });
    done.get();
}

bool SerialQueue::isCurrent() const {
    return loop_->context.get_executor().running_in_this_thread();
}

void SerialQueue::run() {
    const auto busy = asio::make_work_guard(loop_->context);
    loop_->context.run();
}

void SerialQueue::stop() {
    loop_->context.stop();
    if (thread_ && !isCurrent()) std::call_once(thread_->joined, [this] { thread_->thread.join(); });
}

struct Timer::State : std::enable_shared_from_this<State> {
    explicit State(std::shared_ptr<SerialQueue::Loop> queueLoop) : loop(std::move(queueLoop)), timer(loop->context) {}

    void start(Seconds delay, Seconds every, Task action) {
        const std::scoped_lock lock(mutex);
        ++generation;
        interval = ticks(every);
        task = std::make_shared<Task>(std::move(action));
        wait(SteadyClock::now() + ticks(delay));
    }

    void wait(SteadyClock::time_point until) {
        timer.expires_at(until);
        timer.async_wait([weak = weak_from_this(), expected = generation](std::error_code) {
            if (const auto self = weak.lock()) self->fire(expected);
        });
    }

    void fire(std::uint64_t expected) {
        std::unique_lock lock(mutex);
        if (generation != expected) return;
        const auto running = task;
        if (interval > SteadyClock::duration::zero()) {
            const auto missed = (SteadyClock::now() - timer.expiry()) / interval;
            wait(timer.expiry() + (missed + 1) * interval);
        }
        lock.unlock();
        (*running)();
    }

    std::shared_ptr<SerialQueue::Loop> loop;
    std::mutex mutex;
    asio::steady_timer timer;
    // An expiry can already be queued when the timer is cancelled; it belongs to an older generation then.
    std::uint64_t generation = 0;
    SteadyClock::duration interval{};
    std::shared_ptr<Task> task;
};

Timer::Timer(SerialQueue& queue) : state_(std::make_shared<State>(queue.loop_)) {}

Timer::~Timer() {
    cancel();
}

void Timer::once(Seconds delay, Task task) {
    state_->start(delay, Seconds::zero(), std::move(task));
}

void Timer::repeat(Seconds firstDelay, Seconds interval, Task task) {
    state_->start(firstDelay, interval, std::move(task));
}

void Timer::cancel() {
    const std::scoped_lock lock(state_->mutex);
    ++state_->generation;
    state_->timer.cancel();
}

struct SignalWatch::State : std::enable_shared_from_this<State> {
    State(std::shared_ptr<SerialQueue::Loop> queueLoop, std::function<void(int)> action)
        : loop(std::move(queueLoop)), signals(loop->context), task(std::move(action)) {}

    void wait() {
        signals.async_wait([weak = weak_from_this()](std::error_code error, int signal) {
            const auto self = weak.lock();
            if (error || !self) return;
            self->wait();
            self->task(signal);
        });
    }

    std::shared_ptr<SerialQueue::Loop> loop;
    asio::signal_set signals;
    std::function<void(int)> task;
};

SignalWatch::SignalWatch(SerialQueue& queue, std::initializer_list<int> signals, std::function<void(int)> task)
    : state_(std::make_shared<State>(queue.loop_, std::move(task))) {
    for (const int signal : signals) state_->signals.add(signal);
    state_->wait();
}

SignalWatch SignalWatch::termination(SerialQueue& queue, Task task) {
    return {queue, {SIGTERM, SIGINT, SIGHUP}, [task = std::move(task)](int) { task(); }};
}

struct ReadWatch::State : std::enable_shared_from_this<State> {
    // Watching a duplicate leaves the owner free to close its descriptor first.
    State(std::shared_ptr<SerialQueue::Loop> queueLoop, int watched, Task action)
        : loop(std::move(queueLoop)), descriptor(loop->context, fcntl(watched, F_DUPFD_CLOEXEC, 0)),
          task(std::move(action)) {}

    void wait() {
        descriptor.async_wait(asio::posix::descriptor_base::wait_read,
                              [weak = weak_from_this()](std::error_code error) {
                                  const auto self = weak.lock();
                                  if (error || !self) return;
                                  if (waitReadable(self->descriptor.native_handle(), Deadline(0s))) self->task();
                                  if (!self->isCancelled) self->wait();
                              });
    }

    std::shared_ptr<SerialQueue::Loop> loop;
    asio::posix::stream_descriptor descriptor;
    Task task;
    bool isCancelled = false;
};

ReadWatch::ReadWatch(SerialQueue& queue, int descriptor, Task task)
    : state_(std::make_shared<State>(queue.loop_, descriptor, std::move(task))) {
    state_->wait();
}

ReadWatch::~ReadWatch() {
    state_->isCancelled = true;
}

} // namespace tolvi
