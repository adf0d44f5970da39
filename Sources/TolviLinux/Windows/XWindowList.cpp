#include "TolviLinux/Windows/XWindowList.h"

#include "TolviLinux/Privacy/WindowJudges.h"
#include "TolviLinux/Windows/XWindows.h"
#include "TolviLinux/X11/XOrigin.h"

#include <exception>

namespace tolvi {
namespace {

constexpr std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
constexpr std::uint32_t clientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
/// The first list waits this long for the windows' verdicts, which a new process has yet to learn, so that input is not
/// refused over windows that are judged within a few milliseconds. Later lists go out at once: a window that has just
/// come is refused until judged, rather than left out of the list.
constexpr Seconds firstVerdictWait = 250ms;

} // namespace

XWindowList::XWindowList(AppIdentities& identities) : identities_(identities) {
    for (const char* name : {"WM_NAME", "WM_CLASS", "WM_STATE", "_NET_WM_NAME", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_WINDOW_OPACITY", "_NET_FRAME_EXTENTS", "_NET_CLIENT_LIST",
                             "_NET_CLIENT_LIST_STACKING", "_TOLVI_SHARING"}) {
        telling_.insert(x_.atom(name));
    }
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &rootEvents);
    queue_.async([this] {
        // A caller that waits for the first list must not wait for ever, and a list that cannot be read is none: every
        // picture and every input that it should vouch for is refused, and the next change of the windows reads it
        // again. Without a display, or with a server that refused us or has gone, there is nothing to watch, and the
        // list stays unreadable.
        readOrNone();
        try {
            if (x_.isOpen()) input_.emplace(queue_, xcb_get_file_descriptor(x_.get()), [this] { drain(); });
        } catch (const std::exception&) {
            // Out of descriptors: no news will come.
            input_.reset();
        }
        if (!input_) publish(nullptr);
    });
}

XWindowList::~XWindowList() {
    queue_.stop();
}

XWindowList::Rows XWindowList::rows() {
    // A browser has told something since: the rows said private meanwhile. A verdict lasts as long as its window, so
    // rows that awaited none stay as they are.
    if (isAwaitingVerdicts_.load() && identities_.judges().learned() != learned_.load() &&
        !isReadPending_.exchange(true)) {
        queue_.async([this] {
            isReadPending_ = false;
            readOrNone();
        });
    }
    std::unique_lock lock(mutex_);
    firstRead_.wait(lock, [this] { return hasRead_; });
    return rows_;
}

void XWindowList::drain() {
    // Reading takes replies, and the events that come with them wait in the connection's queue.
    for (bool hasNews = true; hasNews && x_.isOpen();) {
        hasNews = false;
        while (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(x_.get())}) hasNews |= isNews(*event);
        if (hasNews) readOrNone();
    }
    // A server that has gone says so for ever: the watch would only wake us again.
    if (!x_.isOpen()) {
        publish(nullptr);
        input_.reset();
    }
}

bool XWindowList::isNews(const xcb_generic_event_t& event) {
    // Errors, and messages to the window manager or between captures, which change no window themselves.
    constexpr std::uint8_t sent = 0x80;
    if (event.response_type == 0 || (event.response_type & ~sent) == XCB_CLIENT_MESSAGE) return false;
    if (const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY)) {
        return telling_.contains(change->atom);
    }
    return true;
}

void XWindowList::read() {
    const std::uint64_t learned = identities_.judges().learned();
    const auto ids = XWindow::stackIds(x_);
    std::set<xcb_window_t> present;
    if (ids) {
        // Watched before they are read, in the order that the server serves, so that a change that the read misses
        // comes as news: a title that turns private between the read and the watch would go unseen.
        for (const xcb_window_t id : *ids) {
            present.insert(id);
            if (watched_.insert(id).second)
                xcb_change_window_attributes(x_.get(), id, XCB_CW_EVENT_MASK, &clientEvents);
        }
        std::erase_if(watched_, [&](xcb_window_t window) { return !present.contains(window); });
    }
    auto windows = ids ? std::optional(XWindow::read(x_, *ids)) : std::nullopt;
    if (!x_.isOpen()) windows.reset();
    // A list that cannot be read is read again when a verdict comes, as when the windows change.
    isAwaitingVerdicts_ = !windows;
    std::shared_ptr<std::vector<WindowRow>> rows;
    if (windows) {
        shareClasses(*windows);
        const Point origin = desktopOrigin(x_);
        rows = std::make_shared<std::vector<WindowRow>>();
        const std::vector<AppIdentity> owners = identities_.of(*windows);
        // All the questions at once, so that the windows are judged together.
        std::vector<XWindow> shown;
        std::vector<AppIdentity> shownOwners;
        for (std::size_t i = 0; i < windows->size(); ++i) {
            if (!(*windows)[i].isOnScreen()) continue;
            shown.push_back((*windows)[i]);
            shownOwners.push_back(owners[i]);
        }
        const Deadline deadline(std::exchange(isFirstRead_, false) ? firstVerdictWait : 0s);
        const std::vector<Verdict> verdicts = identities_.judges().verdicts(shown, shownOwners, deadline);
        for (std::size_t i = 0, j = 0; i < windows->size(); ++i) {
            const XWindow& window = (*windows)[i];
            if (!window.isOnScreen()) continue;
            rows->push_back(windowRow(window, owners[i], origin, verdicts[j++]));
        }
        isAwaitingVerdicts_ = std::ranges::find(verdicts, Verdict::notKnown) != verdicts.end();
    }
    xcb_flush(x_.get());
    learned_ = learned;
    publish(std::move(rows));
}

void XWindowList::readOrNone() {
    try {
        read();
    } catch (const std::exception&) {
        isAwaitingVerdicts_ = true;
        publish(nullptr);
    }
}

void XWindowList::publish(Rows rows) {
    {
        const std::scoped_lock lock(mutex_);
        rows_ = std::move(rows);
        hasRead_ = true;
    }
    firstRead_.notify_all();
}

} // namespace tolvi
