#include "TolviLinux/X11/XEventThread.h"

namespace tolvi {

void XEventThread::start(Handler handler) {
    handler_ = std::move(handler);
    if (!x_.sync()) return;
    queue_.sync([this] { input_.emplace(queue_, xcb_get_file_descriptor(x_.get()), [this] { drain(); }); });
    queue_.async([this] { drain(); });
}

void XEventThread::drain() {
    while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(x_.get())}) {
        handler_(*event);
        xcb_flush(x_.get());
    }
    if (!x_.isOpen()) queue_.stop();
}

} // namespace tolvi
