#include "TolviHelper/Apps/DockVerbs.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Apps/DockPrefs.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"

namespace tolvi::DockVerbs {
namespace {

/// The Dock's bundle identifier, and so its preference domain.
constexpr std::string_view dockId = "com.apple.dock";
constexpr const char* autohideKey = "autohide";
constexpr std::size_t maxItems = 200;
constexpr std::size_t maxLabelLength = 32;

std::vector<RunningApp> runningDocks(Apps& apps) {
    std::vector<RunningApp> docks = apps.running();
    std::erase_if(docks, [](const RunningApp& app) { return app.bundleId != dockId; });
    return docks;
}

DockAutohideReport storedAutohide(Preferences& preferences) {
    return {DockPrefsParser::flag(preferences.read(dockId)[autohideKey]).value_or(false), "prefs"};
}

DockAutohideReport setAutohide(Dock& dock, Apps& apps, Preferences& preferences, bool wanted) {
    const std::vector<RunningApp> docks = runningDocks(apps);
    if (dock.autohide().has_value()) {
        dock.setAutohide(wanted);
        if (dock.autohide() == wanted) return {wanted, "coredock"};
    } else if (auto stored = storedAutohide(preferences); stored.autohide == wanted && !docks.empty()) {
        return stored;
    }
    if (!preferences.write(dockId, autohideKey, wanted))
        leave(Status::failed, "the Dock preference could not be written");
    // Only a Dock reads the preference, and there is none to start again with it.
    if (docks.empty()) leave(Status::failed, "the Dock did not take the change");
    for (const RunningApp& app : docks) dock.restart(app.pid);
    return storedAutohide(preferences);
}

} // namespace

void contents(Preferences& preferences) {
    Output::print(DockPrefsParser::parse(preferences.read(dockId), preferences.downloadsFolder().string()));
}

DockAutohideReport autohide(Dock& dock, Apps& apps, Preferences& preferences, DockAutohideRequest request) {
    if (!request.wanted) {
        const auto live = dock.autohide();
        return live ? DockAutohideReport{*live, "coredock"} : storedAutohide(preferences);
    }
    DockAutohideReport report = setAutohide(dock, apps, preferences, *request.wanted);
    if (report.autohide != *request.wanted) leave(Status::failed, "the Dock did not take the change");
    return report;
}

DockBadgeReport badges(bool isTrusted, Dock& dock, Apps& apps, InstalledApps& installedApps) {
    if (!isTrusted) return {.reason = "accessibility"};
    const std::vector<RunningApp> docks = runningDocks(apps);
    if (docks.empty()) return {.reason = "no-dock"};
    const auto items = dock.items(docks.front().pid);
    if (!items) return {.reason = "no-dock-list"};

    DockBadgeReport report{.complete = true};
    for (const DockItem& item : std::span(*items).first(std::min(items->size(), maxItems))) {
        if (item.isApp && !item.path) report.complete = false;
        if (!item.isApp || !item.path) continue;
        report.badges.push_back({installedApps.info(*item.path)["CFBundleIdentifier"].string().value_or(""), *item.path,
                                 Text::prefix(Text::trimmed(item.statusLabel), maxLabelLength)});
    }
    return report;
}

} // namespace tolvi::DockVerbs
