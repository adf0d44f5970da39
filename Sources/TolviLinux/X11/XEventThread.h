#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/X11/XConnection.h"

#include <optional>

namespace tolvi {

/// A connection with a thread that handles its events. Declare it after all that the handler uses.
class XEventThread {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    explicit XEventThread(std::string_view label) : queue_(label) {}
    ~XEventThread() { queue_.stop(); }

    XConnection& connection() { return x_; }
    /// Select the events first. From here on the connection belongs to the handler: a reply that another thread waits
    /// for could take events off the socket unnoticed.
    void start(Handler handler);

private:
    void drain();

    XConnection x_;
    Handler handler_;
    SerialQueue queue_;
    std::optional<ReadWatch> input_;
};

} // namespace tolvi
