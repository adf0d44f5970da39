#include "TolviLinux/Windows/XWindowWatch.h"

#include "TolviLinux/X11/XProperty.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <algorithm>
#include <utility>

namespace tolvi {

XWindowWatch::XWindowWatch(std::function<void(const WindowEvent&)> report) : report_(std::move(report)) {
    select(events_.connection().root(), XCB_EVENT_MASK_PROPERTY_CHANGE);
    updateClients();
    active_ = XWindowManager(events_.connection()).activeWindow();
    events_.start([this](const xcb_generic_event_t& event) { handle(event); });
}

void XWindowWatch::handle(const xcb_generic_event_t& event) {
    // When the manager moves a frame, it sends the client this notice itself.
    if (const auto* notice = eventAs<xcb_configure_notify_event_t>(event, XCB_CONFIGURE_NOTIFY)) update(notice->window);
    const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY);
    if (!change) return;
    XConnection& x = events_.connection();
    if (change->atom == x.atom("_NET_WM_STATE")) update(change->window);
    if (change->window != x.root()) return;
    if (change->atom == x.atom("_NET_ACTIVE_WINDOW")) updateFocus();
    if (change->atom == x.atom("_NET_CURRENT_DESKTOP")) report_({WindowEvent::Kind::spaceChanged});
    if (change->atom == x.atom("_NET_CLIENT_LIST")) std::ranges::for_each(updateClients(), report_);
}

void XWindowWatch::select(xcb_window_t window, std::uint32_t mask) {
    xcb_change_window_attributes(events_.connection().get(), window, XCB_CW_EVENT_MASK, &mask);
}

std::vector<WindowEvent> XWindowWatch::updateClients() {
    XConnection& x = events_.connection();
    const XProperty listed(x, x.root(), "_NET_CLIENT_LIST");
    std::vector<WindowEvent> changes;
    std::erase_if(clients_, [&](const auto& client) {
        if (listed.has(client.first)) return false;
        changes.push_back({WindowEvent::Kind::destroyed, client.second.pid});
        return true;
    });

    std::vector<xcb_window_t> added;
    for (const xcb_window_t id : listed.numbers()) {
        if (clients_.contains(id)) continue;
        select(id, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        added.push_back(id);
    }
    for (const XWindow& window : XWindow::read(x, added)) {
        clients_[window.id] = window;
        changes.push_back({WindowEvent::Kind::created, window.pid});
    }
    return changes;
}

void XWindowWatch::updateFocus() {
    const auto active = XWindowManager(events_.connection()).activeWindow();
    if (active == std::exchange(active_, active) || !active) return;
    if (const auto window = XWindow::read(events_.connection(), *active)) {
        report_({WindowEvent::Kind::focused, window->pid});
    }
}

void XWindowWatch::update(xcb_window_t id) {
    const auto now = clients_.contains(id) ? XWindow::read(events_.connection(), id) : std::nullopt;
    if (!now || !now->isManaged) return;
    XWindow& known = clients_[id];
    if (now->isIconified != known.isIconified) {
        known.isIconified = now->isIconified;
        report_({WindowEvent::Kind::shownOrHidden, known.pid});
    } else if (now->isOnScreen() && now->bounds != known.bounds) {
        known.bounds = now->bounds;
        report_({WindowEvent::Kind::movedOrResized, known.pid});
    }
}

} // namespace tolvi
