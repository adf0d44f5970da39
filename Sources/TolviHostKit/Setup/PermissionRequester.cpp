#include "TolviHostKit/Setup/PermissionRequester.h"

namespace tolvi::PermissionRequester {
namespace {

using Bundles = std::vector<std::string_view>;

PermissionOutcome conclude(PermissionSystem& system, MacPermission permission, bool granted, bool prompted) {
    return {permission, granted, prompted, !granted && system.openPane(MacPermissions::pane(permission))};
}

void requestScreen(PermissionSystem& system, bool stale, const Completion& done) {
    if (stale || system.screenPreflight()) return done(conclude(system, MacPermission::screen, !stale, false));
    const bool granted = system.screenRequest();
    system.registerScreenCapture(
        [&system, granted, done] { done(conclude(system, MacPermission::screen, granted, true)); });
}

void requestAutomation(PermissionSystem& system, const Bundles& targets, std::size_t next, bool prompted,
                       const Completion& done) {
    for (; next < targets.size(); ++next) {
        if (system.automation(targets[next]) != AutomationGrant::notAsked) continue;
        return system.askAutomation(targets[next], [&system, targets, next, done] {
            requestAutomation(system, targets, next + 1, true, done);
        });
    }
    std::vector<AutomationGrant> grants;
    for (const std::string_view bundle : targets) grants.push_back(system.automation(bundle));
    const bool granted = AutomationGrants::combine(grants) == AutomationGrant::granted;
    done(conclude(system, MacPermission::automation, granted, prompted));
}

} // namespace

void request(MacPermission permission, PermissionSystem& system, bool stale, const Completion& done) {
    if (permission == MacPermission::screen) return requestScreen(system, stale, done);
    if (permission == MacPermission::accessibility) {
        const bool trusted = system.accessibilityTrusted();
        return done(conclude(system, permission, trusted || system.promptAccessibility(), !trusted));
    }
    Bundles targets;
    for (const AutomationTarget& target : automationTargets) {
        if (!target.onlyIfRunning || system.isRunning(target.bundle)) targets.push_back(target.bundle);
    }
    requestAutomation(system, targets, 0, false, done);
}

} // namespace tolvi::PermissionRequester
