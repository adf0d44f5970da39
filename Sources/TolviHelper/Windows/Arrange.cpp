#include "TolviHelper/Windows/Arrange.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviCore/Output.h"
#include "TolviCore/SessionLock.h"
#include "TolviCore/Windows/DisplayRecord.h"
#include "TolviHelper/Apps/AppVerbs.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Windows/WindowList.h"

#include <fmt/core.h>

namespace tolvi::Arrange {
namespace {

// For the desktop's animations.
constexpr Seconds unhideWait = 200ms;
constexpr Seconds unminimizeWait = 350ms;

void log(std::string_view message) {
    logLine(fmt::format("window-frame: {}", message));
}

/// Brings the window into view, which an automatic arrangement must never do.
WindowFacts revealed(Windows& windows, Apps& apps, const FrameRequest& request) {
    if (const RunningApp app = owner(apps, request.app); app.isHidden) {
        if (request.isAutomatic) leave(Status::isProtected);
        static_cast<void>(apps.unhide(app.pid));
        sleepFor(unhideWait);
    }
    WindowFacts window = WindowList::resolve(windows, {request.app.pid, request.windowId});
    if (window.isFullScreen) leave(Status::fullScreen);
    if (request.isAutomatic && (!ArrangePolicy::autoAllows(window.subrole) || window.minimized))
        leave(Status::isProtected);
    if (!window.minimized) return window;
    static_cast<void>(windows.unminimize(window.handle));
    sleepFor(unminimizeWait);
    return windows.facts(window.handle).value_or(WindowFacts{});
}

/// Whether some step moved the window.
bool apply(Windows& windows, WindowHandle window, const std::vector<FramePlan::Step>& steps) {
    bool isMoved = false;
    for (const FramePlan::Step& step : steps) {
        const bool isMove = step.kind == FramePlan::Step::Kind::position;
        const WindowError error = isMove ? windows.move(window, {step.horizontal, step.vertical})
                                         : windows.resize(window, step.horizontal, step.vertical);
        if (error != WindowError::none)
            log(fmt::format("AXError {} on {}", static_cast<int>(error), step.description()));
        isMoved |= isMove && error == WindowError::none;
    }
    return isMoved;
}

} // namespace

void displays(Displays& displays) {
    std::vector<DisplayRecord> records;
    for (const Display& display : displays.list()) records.push_back({display, records.size()});
    Output::print(records);
}

RunningApp owner(Apps& apps, const AppTarget& target) {
    const auto app = apps.find(target.pid);
    if (!app) leave(Status::notFound);
    AppVerbs::requireIdentity(apps, target, *app);
    if (!app->isRegular || !ArrangePolicy::mayArrange(app->bundleId)) AppVerbs::refuseProtected();
    return *app;
}

void checkMoment(Windows& windows, UserSession& session, Pointer& pointer, const FrameRequest& request) {
    if (!windows.isTrusted()) leave(Status::unavailable, "window-frame: no display");
    if (request.isAutomatic && SessionLock::isLockedOrAway(session.facts())) leave(Status::sessionLocked);
    if (request.isAutomatic && isButtonHeld(pointer)) leave(Status::buttonHeld);
}

FrameRecord frame(Windows& windows, Apps& apps, const FrameRequest& request) {
    const WindowFacts window = revealed(windows, apps, request);
    const auto steps = FramePlan::steps(window.bounds, request.frame, window.isResizable);
    if (!window.isMovable || !apply(windows, window.handle, steps)) leave(Status::unmovable);
    const auto after = windows.facts(window.handle).value_or(WindowFacts{}).bounds;
    if (!FramePlan::landed(after, request.frame, window.isResizable))
        log("landed elsewhere (min size or cell snapping)");
    return {after.value_or(request.frame), window.isResizable};
}

bool isButtonHeld(Pointer& pointer) {
    return pointer.isDown(MouseButton::left) || pointer.isDown(MouseButton::right) ||
           pointer.isDown(MouseButton::middle);
}

} // namespace tolvi::Arrange
