#include "TolviLinux/X11/XWindowManager.h"

#include "TolviBase/System/Clock.h"
#include "TolviLinux/X11/XProperty.h"
#include "TolviLinux/X11/XWindow.h"

#include <algorithm>

namespace tolvi {
namespace {

/// Managers take a pager's requests for the user's own, and spare them their focus-stealing rules.
constexpr std::uint32_t fromPager = 2;
constexpr std::uint32_t allWorkspaces = UINT32_MAX;
constexpr std::uint32_t iconicState = 3;
constexpr std::uint32_t removeState = 0;
constexpr std::uint32_t addState = 1;

// The first word of _NET_MOVERESIZE_WINDOW.
constexpr std::uint32_t byFrameCorner = std::uint32_t{XCB_GRAVITY_NORTH_WEST} | fromPager << 12;
constexpr std::uint32_t setsPosition = 0x300;
constexpr std::uint32_t setsSize = 0xC00;

constexpr Seconds answerTimeout = 1500ms;
/// For a manager that cannot be asked whether it is done.
constexpr Seconds blindWait = 100ms;

std::uint32_t coordinate(int value) {
    return static_cast<std::uint32_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

std::uint32_t length(int value) {
    return static_cast<std::uint32_t>(std::clamp<int>(value, 1, INT16_MAX));
}

} // namespace

std::optional<xcb_window_t> XWindowManager::activeWindow() {
    const auto window = XProperty(x_, x_.root(), "_NET_ACTIVE_WINDOW").number();
    return window == xcb_window_t{XCB_WINDOW_NONE} ? std::nullopt : window;
}

bool XWindowManager::allows(xcb_window_t window, std::string_view action) {
    const XProperty actions(x_, window, "_NET_WM_ALLOWED_ACTIONS");
    return !actions.exists() || actions.has(x_.atom(action));
}

void XWindowManager::activate(xcb_window_t window) {
    const auto workspace = XProperty(x_, window, "_NET_WM_DESKTOP").number().value_or(allWorkspaces);
    if (workspace != allWorkspaces && workspace != XProperty(x_, x_.root(), "_NET_CURRENT_DESKTOP").number()) {
        send(x_.root(), "_NET_CURRENT_DESKTOP", {workspace});
    }
    send(window, "_NET_ACTIVE_WINDOW", {fromPager});
}

void XWindowManager::raise(xcb_window_t window) {
    send(window, "_NET_RESTACK_WINDOW", {fromPager, XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE});
}

void XWindowManager::restore(xcb_window_t window) {
    xcb_map_window(x_.get(), window);
}

void XWindowManager::enterFullScreen(xcb_window_t window) {
    send(window, "_NET_WM_STATE", {addState, x_.atom("_NET_WM_STATE_FULLSCREEN"), 0, fromPager});
}

void XWindowManager::close(xcb_window_t window) {
    send(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, fromPager});
}

void XWindowManager::move(xcb_window_t window, int x, int y) {
    unmaximize(window);
    send(window, "_NET_MOVERESIZE_WINDOW", {byFrameCorner | setsPosition, coordinate(x), coordinate(y)});
}

void XWindowManager::resize(xcb_window_t window, int width, int height) {
    unmaximize(window);
    send(window, "_NET_MOVERESIZE_WINDOW", {byFrameCorner | setsSize, 0, 0, length(width), length(height)});
}

bool XWindowManager::hide(std::span<const xcb_window_t> windows) {
    for (const xcb_window_t window : windows) send(window, "WM_CHANGE_STATE", {iconicState});
    if (!settle()) return false;
    const xcb_atom_t mark = x_.atom(hiddenWithAppState);
    bool isAnyHidden = false;
    for (const XWindow& window : XWindow::read(x_, windows)) {
        if (!window.isIconified) continue;
        xcb_change_property(x_.get(), XCB_PROP_MODE_APPEND, window.id, x_.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                            &mark);
        isAnyHidden = true;
    }
    return x_.sync() && isAnyHidden;
}

// A manager takes requests in order, and this is the one request that it always answers.
bool XWindowManager::settle() {
    const XProperty supported(x_, x_.root(), "_NET_SUPPORTED");
    if (!supported.has(x_.atom("_NET_REQUEST_FRAME_EXTENTS"))) {
        if (supported.exists()) sleepFor(blindWait);
        return supported.exists();
    }
    const xcb_window_t probe = x_.makeHiddenWindow();
    send(probe, "_NET_REQUEST_FRAME_EXTENTS");
    const bool isAnswered =
        pollUntil(answerTimeout, 1ms, [&] { return XProperty(x_, probe, "_NET_FRAME_EXTENTS").exists(); });
    xcb_destroy_window(x_.get(), probe);
    return x_.sync() && isAnswered;
}

void XWindowManager::send(xcb_window_t window, std::string_view message, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t event{
        .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window, .type = x_.atom(message)};
    std::ranges::copy(data, event.data.data32);
    xcb_send_event(x_.get(), false, x_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// A maximized window would keep its place and size.
void XWindowManager::unmaximize(xcb_window_t window) {
    send(window, "_NET_WM_STATE",
         {removeState, x_.atom("_NET_WM_STATE_MAXIMIZED_VERT"), x_.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), fromPager});
}

} // namespace tolvi
