#include "TolviHelper/Windows/WindowList.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviCore/Windows/WindowFilter.h"
#include "TolviCore/Windows/WindowMatcher.h"
#include "TolviHelper/Apps/AppVerbs.h"
#include "TolviHelper/Exit.h"

#include <set>

#include <fmt/core.h>

namespace tolvi::WindowList {
namespace {

constexpr Seconds focusTimeout = 2s;
constexpr Seconds focusInterval = 100ms;
constexpr int attemptsPerUnminimize = 5;

using AppsByPid = std::map<Pid, RunningApp>;

/// The rows that are worth listing, on screen or not. A list that cannot be read is no empty desktop.
std::vector<WindowRow> keptRows(Windows& windows, const AppsByPid& apps) {
    auto listed = windows.list(Windows::Scope::all);
    if (!listed) leave(Status::unavailable, "windows: the window list cannot be read");
    std::vector<WindowRow> rows = std::move(*listed);
    std::erase_if(rows, [&, ownPid = ThisProcess::id()](const WindowRow& row) {
        const auto app = apps.find(row.pid);
        return app == apps.end() || !WindowFilter::keep(row, ownPid, app->second.bundleId, app->second.isRegular);
    });
    return rows;
}

/// Asks each app for its windows once at most, and only when it must.
class FactsCache {
public:
    explicit FactsCache(Windows& windows) : windows_(windows) {}

    const std::vector<WindowFacts>& of(Pid pid) {
        if (!known_.contains(pid)) known_[pid] = windows_.windowsOf(pid);
        return known_[pid];
    }

private:
    Windows& windows_;
    std::map<Pid, std::vector<WindowFacts>> known_;
};

/// Of one app's rows that are off screen, those that are minimized rather than hidden or on another workspace.
std::vector<WindowRow> minimizedAmong(const std::vector<WindowRow>& candidates, const std::vector<WindowFacts>& own) {
    std::vector<WindowFacts> standIns;
    standIns.reserve(candidates.size());
    for (const WindowRow& row : candidates)
        standIns.push_back({.windowId = row.id, .title = row.title, .bounds = row.bounds});
    std::set<std::size_t> taken;
    std::vector<WindowRow> rows;
    for (const WindowFacts& window : own) {
        if (!window.minimized) continue;
        const bool isNumbered =
            std::ranges::any_of(candidates, [&](const WindowRow& row) { return row.id == window.windowId; });
        if (!isNumbered && !window.bounds) continue;
        const auto index =
            WindowMatcher::match(window.windowId.value_or(0), window.title, window.bounds.value_or(Rect{}), standIns);
        if (!index || !taken.insert(*index).second) continue;
        rows.push_back(candidates[*index]);
        if (window.title) rows.back().title = window.title;
    }
    return rows;
}

/// The rows on screen with the best titles known, then the minimized ones.
std::vector<WindowRow> listedRows(Windows& windows, const AppsByPid& apps) {
    std::vector<WindowRow> rows;
    std::map<Pid, std::vector<WindowRow>> offScreen;
    for (WindowRow& row : keptRows(windows, apps)) (row.onScreen ? rows : offScreen[row.pid]).push_back(std::move(row));
    if (!windows.isTrusted()) return rows;

    FactsCache facts(windows);
    for (WindowRow& row : rows) {
        if (row.title) continue;
        const auto index = WindowMatcher::match(row.id, std::nullopt, row.bounds, facts.of(row.pid));
        if (index) row.title = facts.of(row.pid)[*index].title;
    }
    for (const auto& [pid, candidates] : offScreen) {
        std::ranges::move(minimizedAmong(candidates, facts.of(pid)), std::back_inserter(rows));
    }
    return rows;
}

void log(std::string_view message) {
    logLine(fmt::format("window-focus: {}", message));
}

bool succeeds(std::string_view action, WindowError error) {
    if (error != WindowError::none) log(fmt::format("{}: AXError {}", action, static_cast<int>(error)));
    return error == WindowError::none;
}

std::optional<bool> isMinimized(Windows& windows, WindowHandle window) {
    const auto facts = windows.facts(window);
    return facts ? std::optional(facts->minimized) : std::nullopt;
}

/// A window cannot be raised while it is still on its way back from being minimized.
FocusOutcome raiseWhenRestored(Windows& windows, WindowHandle window) {
    FocusOutcome outcome;
    for (const Deadline deadline(focusTimeout); !deadline.hasPassed(); ++outcome.attempts, sleepFor(focusInterval)) {
        outcome.minimized = isMinimized(windows, window);
        if (outcome.minimized != true) {
            outcome.raised = succeeds("raise", windows.raise(window));
            if (outcome.raised) break;
        } else if (outcome.attempts > 0 && outcome.attempts % attemptsPerUnminimize == 0) {
            static_cast<void>(windows.unminimize(window));
        }
    }
    return outcome;
}

} // namespace

std::vector<WindowRecord> list(Windows& windows, Apps& apps) {
    AppsByPid owners;
    std::optional<Pid> frontmost;
    for (const RunningApp& app : apps.running()) {
        if (app.pid > 0) owners[app.pid] = app;
        if (app.isActive) frontmost = app.pid;
    }
    const std::vector<WindowRow> rows = listedRows(windows, owners);
    const auto front = WindowMatcher::frontIndex(rows, frontmost);

    std::vector<WindowRecord> records;
    for (const WindowRow& row : rows) {
        const RunningApp& app = owners[row.pid];
        records.push_back({.id = row.id,
                           .pid = row.pid,
                           .app = app.name.value_or(row.owner),
                           .appId = app.bundleId.value_or(""),
                           .title = row.title.value_or(""),
                           .bounds = row.bounds,
                           .onScreen = row.onScreen,
                           .minimized = !row.onScreen,
                           .front = front == records.size(),
                           .started = AppVerbs::started(apps, row.pid)});
    }
    return records;
}

WindowFacts resolve(Windows& windows, WindowRequest request) {
    // The other verbs that come here have asked first.
    if (!windows.isTrusted()) leave(Status::unavailable, "window-close: no display");
    WindowTarget target{.id = request.id};
    if (const auto row = windows.find(request.id)) {
        if (row->pid != request.pid || row->layer == WindowLayer::desktop) leave(Status::notFound);
        target = {request.id, row->title, row->bounds, row->onScreen};
    }
    const std::vector<WindowFacts> own = windows.windowsOf(request.pid);
    const auto index = WindowMatcher::resolve(target, own);
    if (!index) leave(Status::notFound);
    return own[*index];
}

void focus(Windows& windows, Apps& apps, WindowRequest request) {
    if (!windows.isTrusted()) leave(Status::unavailable, "window-focus: no display");
    const auto app = apps.find(request.pid);
    if (!app) leave(Status::notFound);
    const WindowHandle window = resolve(windows, request).handle;

    if (app->isHidden) static_cast<void>(apps.unhide(app->pid));
    if (isMinimized(windows, window) == true) succeeds("unminimize", windows.unminimize(window));
    if (!apps.activate(app->pid, Apps::Raise::allWindows)) log("activate refused");
    if (!raiseWhenRestored(windows, window).succeeded()) leave(Status::stillMinimized);
    if (const auto front = apps.frontmost(); !front || front->pid != app->pid) {
        static_cast<void>(apps.activate(app->pid, Apps::Raise::allWindows));
    }
}

void close(Windows& windows, WindowRequest request) {
    if (windows.close(resolve(windows, request).handle) != WindowError::none) leave(Status::failed);
}

} // namespace tolvi::WindowList
