#include "TolviLinux/Windows/XWindows.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Privacy/WindowJudges.h"
#include "TolviLinux/Windows/XWindowWatch.h"
#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XOrigin.h"
#include "TolviLinux/X11/XWindowManager.h"

namespace tolvi {
namespace {

int layerOf(const XWindow& window) {
    if (window.isOrdinary()) return WindowLayer::normal;
    return window.kind == XWindow::Kind::desktop ? WindowLayer::desktop : WindowLayer::floating;
}

const char* subroleOf(const XWindow& window) {
    if (window.kind == XWindow::Kind::normal) return "AXStandardWindow";
    return window.kind == XWindow::Kind::dialog ? "AXDialog" : "AXFloatingWindow";
}

/// One-shot callers wait this long for the browsers that tell privacy only through accessibility.
constexpr Seconds browserWait = 1s;

} // namespace

void shareClasses(std::vector<XWindow>& windows) {
    std::map<Pid, WindowClass> classes;
    for (const XWindow& window : windows) {
        if (window.pid > 0 && !window.windowClass.name.empty()) classes.emplace(window.pid, window.windowClass);
    }
    for (XWindow& window : windows) {
        if (window.windowClass.name.empty() && classes.contains(window.pid)) window.windowClass = classes[window.pid];
    }
}

WindowRow windowRow(const XWindow& window, const AppIdentity& identity, Point origin, Verdict verdict) {
    return {.id = window.id,
            .pid = window.pid,
            .owner = identity.name.value_or(""),
            .bundleId = identity.id,
            .title = window.title,
            .layer = layerOf(window),
            .alpha = window.opacity,
            .bounds = relativeTo(origin, window.bounds),
            .onScreen = window.isOnScreen(),
            .sharingState = identity.sharingState(window),
            .verdict = verdict};
}

std::optional<std::vector<WindowRow>> XWindows::list(Scope scope) {
    auto windows = XWindow::stack(x_);
    if (!windows) return std::nullopt;
    shareClasses(*windows);
    const Point origin = desktopOrigin(x_);
    // All the questions first, so that the browser is asked about each window while the first is waited for.
    for (const XWindow& window : *windows) {
        if (scope == Scope::all || window.isOnScreen()) identities_.judges().verdict(window, identities_.of(window));
    }
    const Deadline deadline(browserWait);
    std::vector<WindowRow> rows;
    for (const XWindow& window : *windows) {
        if (scope == Scope::all || window.isOnScreen()) rows.push_back(rowOf(window, origin, deadline));
    }
    return rows;
}

std::shared_ptr<const std::vector<WindowRow>> XWindows::onScreen() {
    followScreen();
    return live_->rows();
}

void XWindows::followScreen() {
    std::call_once(started_, [this] { live_ = std::make_unique<XWindowList>(identities_); });
}

WindowRow XWindows::rowOf(const XWindow& window, Point origin, Deadline deadline) {
    const AppIdentity identity = identities_.of(window);
    return windowRow(window, identity, origin, identities_.judges().verdict(window, identity, deadline));
}

// Only what the list has counts: a frame or an inner window shows a window's pixels without its title and class.
std::optional<WindowRow> XWindows::find(WindowId id) {
    const auto window = XWindow::read(x_, id);
    if (!window) return std::nullopt;
    if (window->isManaged) return rowOf(*window, desktopOrigin(x_), Deadline(browserWait));
    for (WindowRow& row : list(Scope::all).value_or(std::vector<WindowRow>{})) {
        if (row.id == id) return std::move(row);
    }
    return std::nullopt;
}

bool XWindows::isTrusted() {
    return x_.isOpen();
}

std::vector<WindowFacts> XWindows::windowsOf(Pid pid) {
    const Point origin = desktopOrigin(x_);
    std::vector<WindowFacts> all;
    for (const XWindow& window : XWindow::clients(x_, pid)) all.push_back(factsOf(window, origin));
    return all;
}

std::optional<WindowFacts> XWindows::facts(WindowHandle window) {
    const auto found = XWindow::read(x_, static_cast<xcb_window_t>(window));
    if (!found) return std::nullopt;
    return factsOf(*found, desktopOrigin(x_));
}

Subscription XWindows::watch(std::function<void(const WindowEvent&)> report) {
    return std::make_shared<XWindowWatch>(std::move(report));
}

template <class Request>
WindowError XWindows::perform(WindowHandle handle, Request request) {
    const auto window = XWindow::read(x_, static_cast<xcb_window_t>(handle));
    if (!window) return WindowError::gone;
    XWindowManager manager(x_);
    request(manager, *window);
    return manager.settle() ? WindowError::none : WindowError::noAnswer;
}

WindowError XWindows::unminimize(WindowHandle window) {
    return perform(window, [](XWindowManager& manager, const XWindow& found) { manager.activate(found.id); });
}

WindowError XWindows::raise(WindowHandle window) {
    return perform(window, [](XWindowManager& manager, const XWindow& found) {
        manager.activate(found.id);
        manager.raise(found.id);
    });
}

WindowError XWindows::close(WindowHandle window) {
    if (!XWindowManager(x_).allows(static_cast<xcb_window_t>(window), "_NET_WM_ACTION_CLOSE")) {
        return WindowError::unsupported;
    }
    return perform(window, [](XWindowManager& manager, const XWindow& found) { manager.close(found.id); });
}

WindowError XWindows::move(WindowHandle window, Point origin) {
    const Point base = desktopOrigin(x_);
    return perform(window, [&](XWindowManager& manager, const XWindow& found) {
        manager.move(found.id, roundedCast<int>(base.x + origin.x), roundedCast<int>(base.y + origin.y));
    });
}

WindowError XWindows::resize(WindowHandle window, double width, double height) {
    return perform(window, [&](XWindowManager& manager, const XWindow& found) {
        manager.resize(found.id, roundedCast<int>(width - found.frame.left - found.frame.right),
                       roundedCast<int>(height - found.frame.top - found.frame.bottom));
    });
}

WindowFacts XWindows::factsOf(const XWindow& window, Point origin) {
    XWindowManager manager(x_);
    return {.handle = window.id,
            .windowId = window.id,
            .title = window.title,
            .bounds = relativeTo(origin, window.bounds),
            .minimized = window.isIconified && !window.isHiddenWithApp,
            .isFullScreen = window.isFullScreen,
            .isMovable = manager.allows(window.id, "_NET_WM_ACTION_MOVE"),
            .isResizable = manager.allows(window.id, "_NET_WM_ACTION_RESIZE"),
            .subrole = subroleOf(window)};
}

} // namespace tolvi
