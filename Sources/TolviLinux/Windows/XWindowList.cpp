#include "TolviLinux/Windows/XWindowList.h"

#include "TolviLinux/Windows/XWindows.h"
#include "TolviLinux/X11/XOrigin.h"

namespace tolvi {
namespace {

constexpr std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t clientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

} // namespace

XWindowList::XWindowList(AppIdentities& identities) : identities_(identities) {
    for (const char* name : {"WM_NAME", "WM_CLASS", "WM_STATE", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_WINDOW_OPACITY", "_NET_FRAME_EXTENTS", "_NET_CLIENT_LIST",
                             "_NET_CLIENT_LIST_STACKING", "_TOLVI_SHARING"}) {
        telling_.insert(x_.atom(name));
    }
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &rootEvents);
    queue_.sync([this] {
        read();
        input_.emplace(queue_, xcb_get_file_descriptor(x_.get()), [this] { drain(); });
    });
}

XWindowList::~XWindowList() {
    queue_.stop();
}

XWindowList::Rows XWindowList::rows() {
    // A browser has told something since: the rows said private meanwhile.
    if (identities_.privacyLearned() != learned_.load() && !isReadPending_.exchange(true)) {
        queue_.async([this] {
            isReadPending_ = false;
            read();
        });
    }
    const std::scoped_lock lock(mutex_);
    return rows_;
}

void XWindowList::drain() {
    // Reading takes replies, and the events that come with them wait in the connection's queue.
    for (bool hasNews = true; hasNews && x_.isOpen();) {
        hasNews = false;
        while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(x_.get())}) hasNews |= isNews(*event);
        if (hasNews) read();
    }
    if (!x_.isOpen()) {
        const std::scoped_lock lock(mutex_);
        rows_ = nullptr;
    }
}

bool XWindowList::isNews(const xcb_generic_event_t& event) {
    if (event.response_type == 0) return false;
    if (const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY)) {
        return telling_.contains(change->atom);
    }
    return true;
}

void XWindowList::read() {
    const std::uint64_t learned = identities_.privacyLearned();
    auto windows = XWindow::stack(x_);
    std::shared_ptr<std::vector<WindowRow>> rows;
    if (windows) {
        shareClasses(*windows);
        const Point origin = desktopOrigin(x_);
        rows = std::make_shared<std::vector<WindowRow>>();
        std::set<xcb_window_t> present;
        for (const XWindow& window : *windows) {
            present.insert(window.id);
            if (watched_.insert(window.id).second) {
                xcb_change_window_attributes(x_.get(), window.id, XCB_CW_EVENT_MASK, &clientEvents);
            }
            if (!window.isOnScreen()) continue;
            const AppIdentity identity = identities_.of(window);
            rows->push_back(windowRow(window, identity, origin, identities_.privateMode(window, identity)));
        }
        std::erase_if(watched_, [&](xcb_window_t window) { return !present.contains(window); });
        xcb_flush(x_.get());
    }
    learned_ = learned;
    const std::scoped_lock lock(mutex_);
    rows_ = std::move(rows);
}

} // namespace tolvi
