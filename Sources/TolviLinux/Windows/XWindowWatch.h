#pragma once

#include "TolviLinux/X11/XEventThread.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

/// Follows the window manager's clients. An event only says where to look: what is reported is a difference from the
/// last look, so restacking and repeated notices pass in silence.
class XWindowWatch {
public:
    explicit XWindowWatch(std::function<void(const WindowEvent&)> report);

private:
    void handle(const xcb_generic_event_t& event);
    void select(xcb_window_t window, std::uint32_t mask);
    std::vector<WindowEvent> updateClients();
    void updateFocus();
    void update(xcb_window_t id);

    std::function<void(const WindowEvent&)> report_;
    std::map<xcb_window_t, XWindow> clients_;
    std::optional<xcb_window_t> active_;
    XEventThread events_{"io.tolvi.window-watch"};
};

} // namespace tolvi
