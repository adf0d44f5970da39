#include "TolviLinux/X11/XKeyboardGrabs.h"

#include <cstdlib>
#include <map>
#include <string>

namespace tolvi {
namespace {

constexpr std::uint32_t focusChanges = XCB_EVENT_MASK_FOCUS_CHANGE;

} // namespace

std::shared_ptr<XKeyboardGrabs> XKeyboardGrabs::shared() {
    // By display, as a process that moves to another display starts to watch that one.
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<XKeyboardGrabs>, std::less<>> watches;
    const char* const display = std::getenv("DISPLAY");
    const std::string name = display ? display : "";
    const std::scoped_lock lock(mutex);
    std::erase_if(watches, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<XKeyboardGrabs>& watch = watches[name];
    std::shared_ptr<XKeyboardGrabs> grabs = watch.lock();
    if (!grabs) {
        grabs = std::make_shared<XKeyboardGrabs>();
        watch = grabs;
    }
    return grabs;
}

XKeyboardGrabs::XKeyboardGrabs() {
    // Both to the display of now.
    asking_.isOpen();
    XConnection& x = events_.connection();
    if (!x.isOpen()) return;
    // Watched first, so that a window made while the tree is read is not missed.
    const std::uint32_t made = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | focusChanges;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &made);
    if (const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), x.root()))) {
        const std::span children(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()));
        for (const xcb_window_t child : children)
            xcb_change_window_attributes(x.get(), child, XCB_CW_EVENT_MASK, &focusChanges);
    }
    events_.start([this](const xcb_generic_event_t& event) { handle(event); });
}

void XKeyboardGrabs::handle(const xcb_generic_event_t& event) {
    XConnection& x = events_.connection();
    if (const auto* made = eventAs<xcb_create_notify_event_t>(event, XCB_CREATE_NOTIFY)) {
        if (made->parent == x.root())
            xcb_change_window_attributes(x.get(), made->window, XCB_CW_EVENT_MASK, &focusChanges);
        return;
    }
    // The server tells a grab's windows from the outermost to the grab window itself, and its end the other way.
    const std::scoped_lock lock(mutex_);
    if (const auto* in = eventAs<xcb_focus_in_event_t>(event, XCB_FOCUS_IN)) {
        const bool isAtPointer = in->detail == XCB_NOTIFY_DETAIL_POINTER ||
                                 in->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT || in->detail == XCB_NOTIFY_DETAIL_NONE;
        if (in->mode == XCB_NOTIFY_MODE_GRAB && !isAtPointer) into_ = in->event;
    } else if (const auto* out = eventAs<xcb_focus_out_event_t>(event, XCB_FOCUS_OUT)) {
        if (out->mode == XCB_NOTIFY_MODE_UNGRAB) into_.reset();
    }
}

std::optional<XKeyboardGrabs::State> XKeyboardGrabs::now() {
    const std::scoped_lock lock(mutex_);
    if (unshown_ == XCB_NONE) unshown_ = asking_.makeHiddenWindow();
    const auto reply =
        asking_.reply(xcb_grab_keyboard_reply, xcb_grab_keyboard(asking_.get(), 0, unshown_, XCB_CURRENT_TIME,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (!reply) return std::nullopt;
    // Should the window show after all, the grab would be ours: let it go at once.
    if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(asking_.get(), XCB_CURRENT_TIME);
        xcb_flush(asking_.get());
    }
    if (reply->status != XCB_GRAB_STATUS_ALREADY_GRABBED) {
        into_.reset();
        return State{};
    }
    return State{true, into_};
}

std::optional<bool> XKeyboardGrabs::holds(const State& state, xcb_window_t window) {
    if (!state.isGrabbed) return false;
    if (!state.into) return std::nullopt;
    // A window's number holds the number of the client that made it in the bits that its own ids leave alone.
    const std::uint32_t clientBits = ~xcb_get_setup(asking_.get())->resource_id_mask;
    return (*state.into & clientBits) == (window & clientBits);
}

} // namespace tolvi
