#include "TolviHelper/Apps/AppVerbs.h"

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviCore/Apps/ForceQuitPolicy.h"
#include "TolviCore/Apps/Inventory.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"

#include <algorithm>

namespace tolvi::AppVerbs {
namespace {

using ForceQuitPolicy::Verdict;

constexpr int iconSide = 128;
constexpr Seconds lookInterval = 100ms;
constexpr Seconds exitWait = 3s;
constexpr Seconds relaunchWait = 1500ms;

Json runningRecord(Apps& apps, const RunningApp& app) {
    return Json::object({{"pid", app.pid},
                         {"name", app.name.value_or("")},
                         {"bundleId", app.bundleId.value_or("")},
                         {"path", app.bundlePath.value_or("")},
                         {"started", started(apps, app.pid)},
                         {"isActive", app.isActive},
                         {"isHidden", app.isHidden}});
}

/// Ends the verb rather than give `refuse`.
Verdict target(Apps& apps, const AppTarget& request) {
    const auto app = apps.find(request.pid);
    if (!app) leave(Status::failed);
    requireIdentity(apps, request, *app);
    const Pid ownPids[] = {ThisProcess::id(), ThisProcess::parent(), apps.parentPid(ThisProcess::parent())};
    const Verdict verdict = ForceQuitPolicy::verdict(*app, ownPids);
    if (!app->isRegular || verdict == Verdict::refuse) refuseProtected();
    return verdict;
}

bool isFinderRunning(Apps& apps) {
    return std::ranges::any_of(apps.running(), [](const RunningApp& app) {
        return Path(app.bundlePath.value_or("")).lexically_normal() == ForceQuitPolicy::finderPath;
    });
}

} // namespace

void installed(InstalledApps& installedApps) {
    Output::print(
        Inventory::scan(installedApps.folders(), [&](const Path& bundle) { return installedApps.info(bundle); }));
}

void launch(InstalledApps& installedApps, const Path& bundle) {
    if (!installedApps.launch(bundle)) leave(Status::failed);
}

void icon(InstalledApps& installedApps, ImageCodec& codec, const Path& bundle) {
    const auto picture = installedApps.icon(bundle, iconSide);
    const auto png = picture ? codec.png(codec.scaled(picture->view(), iconSide, iconSide).view()) : std::nullopt;
    if (!png) leave(Status::failed);
    Output::print(Json::Array{Json::object({{"png", Base64::encode(*png)}})});
}

void running(Apps& apps) {
    Json::Array records;
    for (const RunningApp& app : apps.running()) {
        if (app.isRegular && app.pid > 0) records.push_back(runningRecord(apps, app));
    }
    Output::print(records);
}

void close(Apps& apps, const AppTarget& request) {
    if (target(apps, request) == Verdict::relaunch) refuseProtected();
    if (!apps.quit(request.pid)) leave(Status::failed);
}

void forceQuit(Apps& apps, InstalledApps& installedApps, const AppTarget& request) {
    const Verdict verdict = target(apps, request);
    if (!apps.forceQuit(request.pid)) leave(Status::failed);
    if (!pollUntil(exitWait, lookInterval, [&] { return !apps.isAlive(request.pid); })) leave(Status::failed);
    if (verdict == Verdict::terminate) return;
    // The desktop usually brings it back by itself.
    if (!pollUntil(relaunchWait, lookInterval, [&] { return isFinderRunning(apps); })) {
        launch(installedApps, ForceQuitPolicy::finderPath);
    }
}

std::string started(Apps& apps, Pid pid) {
    const std::int64_t time = apps.startTime(pid).value_or(0);
    return time > 0 ? std::to_string(time) : "";
}

void requireIdentity(Apps& apps, const AppTarget& target, const RunningApp& app) {
    if (!ForceQuitPolicy::isTarget(target, app, apps.startTime(app.pid))) {
        leave(Status::identityChanged, "identity changed");
    }
}

void refuseProtected() {
    leave(Status::isProtected, "protected process");
}

} // namespace tolvi::AppVerbs
