#include "TolviLinux/Apps/XApps.h"

#include "TolviLinux/Apps/Processes.h"
#include "TolviLinux/X11/XEventThread.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <csignal>

namespace tolvi {
namespace {

class AppWatch {
public:
    AppWatch(AppIdentities& identities, std::function<void(const AppEvent&)> report)
        : identities_(identities), report_(std::move(report)) {
        XConnection& x = events_.connection();
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
        known_ = read();
        events_.start([this, &x](const xcb_generic_event_t& event) {
            const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY);
            if (!change) return;
            if (change->atom == x.atom("_NET_CLIENT_LIST_STACKING") || change->atom == x.atom("_NET_ACTIVE_WINDOW")) {
                update();
            }
        });
    }

private:
    std::map<Pid, RunningApp> read() {
        std::map<Pid, RunningApp> apps;
        for (const RunningApp& app : XApps(events_.connection(), identities_).running()) apps[app.pid] = app;
        return apps;
    }

    void update() {
        const auto before = std::exchange(known_, read());
        for (const auto& [pid, app] : before) {
            if (!known_.contains(pid)) report_({AppEvent::Kind::terminated, app});
        }
        for (const auto& [pid, app] : known_) {
            const bool isNew = !before.contains(pid);
            if (isNew) report_({AppEvent::Kind::launched, app});
            if (app.isActive && (isNew || !before.at(pid).isActive)) report_({AppEvent::Kind::activated, app});
        }
    }

    AppIdentities& identities_;
    std::function<void(const AppEvent&)> report_;
    std::map<Pid, RunningApp> known_;
    XEventThread events_{"io.tolvi.app-watch"};
};

} // namespace

std::vector<RunningApp> XApps::running() {
    return appsOwning(XWindow::clients(x_));
}

std::optional<RunningApp> XApps::find(Pid pid) {
    auto apps = appsOwning(XWindow::clients(x_, pid));
    if (apps.empty()) return std::nullopt;
    return std::move(apps.front());
}

std::optional<RunningApp> XApps::frontmost() {
    const auto active = XWindowManager(x_).activeWindow();
    const auto window = active ? XWindow::read(x_, *active) : std::nullopt;
    return window ? find(window->pid) : std::nullopt;
}

Subscription XApps::watch(std::function<void(const AppEvent&)> report) {
    return std::make_shared<AppWatch>(identities_, std::move(report));
}

bool XApps::activate(Pid pid, Raise raise) {
    std::vector<XWindow> windows = ordinaryWindows(pid);
    if (windows.empty()) return false;
    if (std::ranges::any_of(windows, &XWindow::isHiddenWithApp) && unhide(pid)) windows = ordinaryWindows(pid);
    if (windows.empty()) return false;

    XWindowManager manager(x_);
    for (auto window = windows.rbegin(); raise == Raise::allWindows && window != windows.rend(); ++window) {
        if (window->isOnScreen()) manager.raise(window->id);
    }
    const auto front = std::ranges::min_element(
        windows, {}, [](const XWindow& window) { return std::pair(window.isIconified, !window.isViewable); });
    manager.activate(front->id);
    return manager.settle();
}

bool XApps::hide(Pid pid) {
    const std::vector<XWindow> windows = ordinaryWindows(pid);
    std::vector<xcb_window_t> shown;
    for (const XWindow& window : windows) {
        if (!window.isIconified) shown.push_back(window.id);
    }
    return shown.empty() ? !windows.empty() : XWindowManager(x_).hide(shown);
}

bool XApps::unhide(Pid pid) {
    const std::vector<XWindow> windows = ordinaryWindows(pid);
    XWindowManager manager(x_);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (window->isHiddenWithApp) manager.restore(window->id);
    }
    return !windows.empty() && manager.settle();
}

bool XApps::quit(Pid pid) {
    XWindowManager manager(x_);
    bool isAsked = false;
    for (const XWindow& window : ordinaryWindows(pid)) {
        if (!manager.allows(window.id, "_NET_WM_ACTION_CLOSE")) continue;
        manager.close(window.id);
        isAsked = true;
    }
    return isAsked && manager.settle();
}

bool XApps::forceQuit(Pid pid) {
    return pid > 0 && kill(pid, SIGKILL) == 0;
}

std::optional<std::int64_t> XApps::startTime(Pid pid) {
    std::call_once(isBootTimeRead_, [this] { bootTimeUs_ = Processes::bootTimeUs(); });
    const auto record = Processes::record(pid);
    if (!record || !bootTimeUs_) return std::nullopt;
    return *bootTimeUs_ + record->startedUs;
}

Pid XApps::parentPid(Pid pid) {
    return Processes::record(pid).value_or(Processes::Record{}).parent;
}

bool XApps::isAlive(Pid pid) {
    const auto record = Processes::record(pid);
    return record && !record->hasEnded;
}

std::vector<RunningApp> XApps::appsOwning(std::vector<XWindow> windows) {
    // An app is named after its oldest ordinary window, so that restacking does not change what it is.
    std::ranges::sort(windows, {}, [](const XWindow& window) { return std::pair(!window.isOrdinary(), window.id); });
    std::map<Pid, std::vector<XWindow>> owned;
    for (XWindow& window : windows) {
        if (window.pid > 0) owned[window.pid].push_back(std::move(window));
    }

    const auto active = XWindowManager(x_).activeWindow();
    std::map<Path, bool> isMirrored;
    std::vector<RunningApp> apps;
    for (const auto& [pid, own] : owned) {
        AppIdentity identity = identities_.of(own.front());
        if (const auto& listed = identity.listed) {
            if (!isMirrored.contains(listed->bundle)) isMirrored[listed->bundle] = listed->mirror();
            if (isMirrored[listed->bundle]) identity.bundle = listed->bundle;
        }
        const auto isShown = [](const XWindow& window) { return window.isOrdinary() && !window.isIconified; };
        apps.push_back(
            {.pid = pid,
             .name = identity.name,
             .bundleId = identity.id,
             .bundlePath = identity.bundle,
             .executablePath = identity.executable,
             .isRegular = own.front().isOrdinary(),
             .isActive = std::ranges::any_of(own, [&](const XWindow& window) { return window.id == active; }),
             .isHidden = std::ranges::any_of(own, &XWindow::isHiddenWithApp) && std::ranges::none_of(own, isShown)});
    }
    return apps;
}

std::vector<XWindow> XApps::ordinaryWindows(Pid pid) {
    std::vector<XWindow> windows = XWindow::clients(x_, pid);
    std::erase_if(windows, [](const XWindow& window) { return !window.isOrdinary(); });
    return windows;
}

} // namespace tolvi
