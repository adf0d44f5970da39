#include "TolviHostKit/Setup/MacPermission.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Url.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi {
namespace {

// In the order of the cases.
constexpr std::array permissionNames{"accessibility", "screen", "automation"};
constexpr std::array panes{"Privacy_Accessibility", "Privacy_ScreenCapture", "Privacy_Automation"};
constexpr std::array grantNames{"granted", "denied", "not-asked", "not-running"};
constexpr std::array screenStateNames{"granted", "missing", "relaunch"};

} // namespace

std::optional<MacPermission> MacPermissions::parse(std::string_view rawValue) {
    return WireText::caseNamed<MacPermission>(rawValue, permissionNames);
}

std::string_view MacPermissions::rawValue(MacPermission permission) {
    return permissionNames[static_cast<std::size_t>(permission)];
}

std::string_view MacPermissions::pane(MacPermission permission) {
    return panes[static_cast<std::size_t>(permission)];
}

std::optional<std::string> MacPermissions::paneURL(std::string_view anchor) {
    const std::string url = std::string("x-apple.systempreferences:com.apple.preference.security?").append(anchor);
    return Url::parse(url) ? std::optional(url) : std::nullopt;
}

std::optional<AutomationGrant> AutomationGrants::parse(std::string_view rawValue) {
    return WireText::caseNamed<AutomationGrant>(rawValue, grantNames);
}

std::string_view AutomationGrants::rawValue(AutomationGrant grant) {
    return grantNames[static_cast<std::size_t>(grant)];
}

AutomationGrant AutomationGrants::from(std::int32_t status) {
    constexpr std::int32_t notPermitted = -1743;
    constexpr std::int32_t needsConsent = -1744;
    switch (status) {
    case 0: return AutomationGrant::granted;
    case notPermitted: return AutomationGrant::denied;
    case needsConsent: return AutomationGrant::notAsked;
    default: return AutomationGrant::notRunning;
    }
}

AutomationGrant AutomationGrants::combine(std::span<const AutomationGrant> grants) {
    for (const auto grant : {AutomationGrant::denied, AutomationGrant::notAsked, AutomationGrant::granted}) {
        if (contains(grants, grant)) return grant;
    }
    return AutomationGrant::notRunning;
}

std::string_view ScreenCaptureStates::rawValue(ScreenCaptureState state) {
    return screenStateNames[static_cast<std::size_t>(state)];
}

ScreenCaptureState ScreenCaptureStates::decide(bool shell, std::optional<bool> helper, bool canRelaunch) {
    if (!helper.value_or(shell)) return ScreenCaptureState::missing;
    return !shell && canRelaunch ? ScreenCaptureState::relaunch : ScreenCaptureState::granted;
}

Json PermissionOutcome::toJson() const {
    return Json::object({{"ok", true},
                         {"id", MacPermissions::rawValue(permission)},
                         {"granted", granted},
                         {"prompted", prompted},
                         {"opened", opened}});
}

} // namespace tolvi
