#pragma once

#include "TolviBase/System/Clock.h"

#include <memory>
#include <vector>

#include <poll.h>
#include <pulse/mainloop-api.h>

namespace tolvi {

/// The events of a sound client, for the one thread that runs them. The library's own loop writes to a pipe of its
/// own whenever an event changes, so that another thread could wake it: several system calls for each packet of
/// sound, of which this one, never woken from elsewhere, needs none.
class PulseLoop {
public:
    PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;
    ~PulseLoop();

    pa_mainloop_api* api() { return &api_; }
    /// Waits at most `time` for an event, or none while work is left over, and handles what came. The number handled.
    int dispatch(Seconds time);

    struct Event;

private:
    enum class Kind { io, time, defer };

    Event* add(Kind kind, void* userdata);
    template <class Handle>
    static void free(Handle* handle);
    /// Frees the events that were freed, once nothing holds them.
    void collect();

    pa_mainloop_api api_;
    std::vector<std::unique_ptr<Event>> events_;
    std::vector<std::unique_ptr<Event>> spare_;
    bool hasDead_ = false;
    std::vector<Event*> polled_;
    std::vector<pollfd> fds_;
};

} // namespace tolvi
