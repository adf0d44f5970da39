#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviPlatform/Application/PermissionSystem.h"

#include <array>
#include <span>

namespace tolvi {

enum class MacPermission { accessibility, screen, automation };

namespace MacPermissions {
std::optional<MacPermission> parse(std::string_view rawValue);
std::string_view rawValue(MacPermission permission);
/// Its anchor in the system's settings.
std::string_view pane(MacPermission permission);
/// On a Mac.
std::optional<std::string> paneURL(std::string_view anchor);
} // namespace MacPermissions

namespace AutomationGrants {
std::optional<AutomationGrant> parse(std::string_view rawValue);
std::string_view rawValue(AutomationGrant grant);
/// From the status of an Apple Event permission check.
AutomationGrant from(std::int32_t status);
/// What most needs the user's attention.
AutomationGrant combine(std::span<const AutomationGrant> grants);
} // namespace AutomationGrants

struct AutomationTarget {
    std::string_view key;
    std::string_view bundle;
    bool onlyIfRunning = false; ///< True of the media players.

    bool operator==(const AutomationTarget&) const = default;
};

inline constexpr std::array<AutomationTarget, 3> automationTargets{{{"music", "com.apple.Music", true},
                                                                    {"spotify", "com.spotify.client", true},
                                                                    {"finder", "com.apple.finder", false}}};

enum class ScreenCaptureState {
    granted,
    missing,
    relaunch, ///< Granted, but of no use to this process until it starts again.
};

namespace ScreenCaptureStates {
std::string_view rawValue(ScreenCaptureState state);
/// `shell` is what the application may do itself, `helper` what the host says of the helper.
ScreenCaptureState decide(bool shell, std::optional<bool> helper, bool canRelaunch);
} // namespace ScreenCaptureStates

struct PermissionOutcome {
    MacPermission permission = MacPermission::accessibility;
    bool granted = false;
    bool prompted = false; ///< The system was asked to show its prompt.
    bool opened = false;   ///< Its settings pane was opened.

    Json toJson() const;
    bool operator==(const PermissionOutcome&) const = default;
};

} // namespace tolvi
