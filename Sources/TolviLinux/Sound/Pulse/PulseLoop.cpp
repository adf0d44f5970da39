#include "TolviLinux/Sound/Pulse/PulseLoop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include <poll.h>

namespace tolvi {

struct PulseLoop::Event {
    Kind kind = Kind::io;
    PulseLoop* loop = nullptr;
    void* userdata = nullptr;
    bool isEnabled = true;
    bool isDead = false;
    bool isCollected = false; ///< Its destroy callback has run.
    int fd = -1;
    pa_io_event_flags_t flags = PA_IO_EVENT_NULL;
    timeval due{};
    std::uint64_t dueUs = 0; ///< On the monotonic clock.
    pa_io_event_cb_t onIo = nullptr;
    pa_time_event_cb_t onTime = nullptr;
    pa_defer_event_cb_t onDefer = nullptr;
    pa_io_event_destroy_cb_t onIoFreed = nullptr;
    pa_time_event_destroy_cb_t onTimeFreed = nullptr;
    pa_defer_event_destroy_cb_t onDeferFreed = nullptr;
};

namespace {

using Event = PulseLoop::Event;

/// Set in a time by the library when it is of the monotonic clock, which it does only for its own loop.
constexpr suseconds_t monotonicFlag = suseconds_t{1} << 30;

std::uint64_t microsecondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
}

/// The library gives the times of a loop not its own by the clock that can be set.
std::uint64_t monotonicUs(const timeval& time) {
    const auto us = [](const timeval& value, suseconds_t mask) {
        return std::uint64_t(value.tv_sec) * 1'000'000 + std::uint64_t(value.tv_usec & mask);
    };
    if (time.tv_usec & monotonicFlag) return us(time, ~monotonicFlag);
    const std::uint64_t wallUs = us(time, ~suseconds_t{0});
    const std::uint64_t nowUs = microsecondsOf(CLOCK_REALTIME);
    return microsecondsOf(CLOCK_MONOTONIC) + (wallUs > nowUs ? wallUs - nowUs : 0);
}

short pollFlagsOf(pa_io_event_flags_t flags) {
    return static_cast<short>((flags & PA_IO_EVENT_INPUT ? POLLIN : 0) | (flags & PA_IO_EVENT_OUTPUT ? POLLOUT : 0) |
                              (flags & PA_IO_EVENT_HANGUP ? POLLHUP : 0) | (flags & PA_IO_EVENT_ERROR ? POLLERR : 0));
}

pa_io_event_flags_t ioFlagsOf(short revents) {
    return static_cast<pa_io_event_flags_t>(
        (revents & POLLIN ? PA_IO_EVENT_INPUT : 0) | (revents & POLLOUT ? PA_IO_EVENT_OUTPUT : 0) |
        (revents & (POLLERR | POLLNVAL) ? PA_IO_EVENT_ERROR : 0) | (revents & POLLHUP ? PA_IO_EVENT_HANGUP : 0));
}

template <class Handle>
Event* eventOf(Handle* handle) {
    return reinterpret_cast<Event*>(handle);
}

template <class Handle>
Handle* handleOf(Event* event) {
    return reinterpret_cast<Handle*>(event);
}

PulseLoop& loopOf(pa_mainloop_api* api) {
    return *static_cast<PulseLoop*>(api->userdata);
}

} // namespace

/// It is let go of once nothing holds it, after the event that is being handled.
template <class Handle>
void PulseLoop::free(Handle* handle) {
    eventOf(handle)->isDead = true;
    eventOf(handle)->loop->hasDead_ = true;
}

PulseLoop::PulseLoop() : api_{} {
    api_.userdata = this;
    api_.io_new = [](pa_mainloop_api* api, int fd, pa_io_event_flags_t flags, pa_io_event_cb_t callback,
                     void* userdata) {
        Event* event = loopOf(api).add(Kind::io, userdata);
        event->fd = fd;
        event->flags = flags;
        event->onIo = callback;
        return handleOf<pa_io_event>(event);
    };
    api_.io_enable = [](pa_io_event* event, pa_io_event_flags_t flags) { eventOf(event)->flags = flags; };
    api_.io_free = free<pa_io_event>;
    api_.io_set_destroy = [](pa_io_event* event, pa_io_event_destroy_cb_t callback) {
        eventOf(event)->onIoFreed = callback;
    };
    api_.time_new = [](pa_mainloop_api* api, const timeval* due, pa_time_event_cb_t callback, void* userdata) {
        Event* event = loopOf(api).add(Kind::time, userdata);
        event->onTime = callback;
        api->time_restart(handleOf<pa_time_event>(event), due);
        return handleOf<pa_time_event>(event);
    };
    api_.time_restart = [](pa_time_event* handle, const timeval* due) {
        Event& event = *eventOf(handle);
        event.isEnabled = due != nullptr;
        if (!due) return;
        event.due = *due;
        event.dueUs = monotonicUs(*due);
    };
    api_.time_free = free<pa_time_event>;
    api_.time_set_destroy = [](pa_time_event* event, pa_time_event_destroy_cb_t callback) {
        eventOf(event)->onTimeFreed = callback;
    };
    api_.defer_new = [](pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata) {
        Event* event = loopOf(api).add(Kind::defer, userdata);
        event->onDefer = callback;
        return handleOf<pa_defer_event>(event);
    };
    api_.defer_enable = [](pa_defer_event* event, int isEnabled) { eventOf(event)->isEnabled = isEnabled != 0; };
    api_.defer_free = free<pa_defer_event>;
    api_.defer_set_destroy = [](pa_defer_event* event, pa_defer_event_destroy_cb_t callback) {
        eventOf(event)->onDeferFreed = callback;
    };
    api_.quit = [](pa_mainloop_api*, int) {};
}

PulseLoop::~PulseLoop() {
    for (const auto& event : events_) event->isDead = true;
    collect();
}

void PulseLoop::collect() {
    hasDead_ = false;
    // A destroy callback may free other events, before or after it, which are then collected as well.
    for (bool isFreeing = true; std::exchange(isFreeing, false);) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            Event& event = *events_[i];
            if (!event.isDead || std::exchange(event.isCollected, true)) continue;
            isFreeing = true;
            if (event.onIoFreed) event.onIoFreed(&api_, handleOf<pa_io_event>(&event), event.userdata);
            if (event.onTimeFreed) event.onTimeFreed(&api_, handleOf<pa_time_event>(&event), event.userdata);
            if (event.onDeferFreed) event.onDeferFreed(&api_, handleOf<pa_defer_event>(&event), event.userdata);
        }
    }
    // Kept to be used again, as the library frees and makes its socket's event for nearly every read.
    std::size_t kept = 0;
    for (auto& event : events_) {
        if (event->isDead) {
            spare_.push_back(std::move(event));
        } else {
            std::swap(events_[kept++], event);
        }
    }
    events_.resize(kept);
}

PulseLoop::Event* PulseLoop::add(Kind kind, void* userdata) {
    std::unique_ptr<Event> event;
    if (spare_.empty()) {
        event = std::make_unique<Event>();
    } else {
        event = std::move(spare_.back());
        spare_.pop_back();
    }
    *event = {.kind = kind, .loop = this, .userdata = userdata};
    return events_.emplace_back(std::move(event)).get();
}

int PulseLoop::dispatch(Seconds time) {
    int handled = 0;
    const auto isLive = [](const Event& event, Kind kind) {
        return event.kind == kind && event.isEnabled && !event.isDead;
    };
    const auto isDeferred = [&] {
        return std::ranges::any_of(events_, [&](const auto& event) { return isLive(*event, Kind::defer); });
    };
    std::uint64_t waitUs = static_cast<std::uint64_t>(std::max(0.0, time / 1us));
    // Work left over goes first, and with no wait: the events it may change are looked at on the next call. Work that
    // stays due after its turn does not starve the others, which are then looked at without a wait.
    if (isDeferred()) {
        for (std::size_t i = 0; i < events_.size(); ++i) {
            Event& event = *events_[i];
            if (!isLive(event, Kind::defer)) continue;
            event.onDefer(&api_, handleOf<pa_defer_event>(&event), event.userdata);
            ++handled;
        }
        if (hasDead_) collect();
        if (!isDeferred()) return handled;
        waitUs = 0;
    }

    polled_.clear();
    fds_.clear();
    // The clock is read only while a timer runs, which it seldom does while sound streams.
    bool hasTimer = false;
    std::uint64_t nowUs = 0;
    for (const auto& event : events_) {
        if (isLive(*event, Kind::time)) {
            if (!std::exchange(hasTimer, true)) nowUs = microsecondsOf(CLOCK_MONOTONIC);
            waitUs = std::min(waitUs, event->dueUs > nowUs ? event->dueUs - nowUs : 0);
        }
        if (event->kind != Kind::io || event->isDead) continue;
        polled_.push_back(event.get());
        fds_.push_back({.fd = event->fd, .events = pollFlagsOf(event->flags), .revents = 0});
    }
    const timespec wait{.tv_sec = static_cast<time_t>(waitUs / 1'000'000),
                        .tv_nsec = static_cast<long>(waitUs % 1'000'000 * 1000)};
    const int ready = ppoll(fds_.data(), fds_.size(), &wait, nullptr);
    if (ready < 0) return errno == EINTR ? 0 : -1;

    const std::uint64_t thenUs = hasTimer ? microsecondsOf(CLOCK_MONOTONIC) : 0;
    for (std::size_t i = 0; hasTimer && i < events_.size(); ++i) {
        Event& event = *events_[i];
        if (!isLive(event, Kind::time) || event.dueUs > thenUs) continue;
        event.isEnabled = false;
        event.onTime(&api_, handleOf<pa_time_event>(&event), &event.due, event.userdata);
        ++handled;
    }
    for (std::size_t i = 0; ready > 0 && i < polled_.size(); ++i) {
        Event& event = *polled_[i];
        if (fds_[i].revents == 0 || event.isDead) continue;
        event.onIo(&api_, handleOf<pa_io_event>(&event), event.fd, ioFlagsOf(fds_[i].revents), event.userdata);
        ++handled;
    }
    if (hasDead_) collect();
    return handled;
}

} // namespace tolvi
