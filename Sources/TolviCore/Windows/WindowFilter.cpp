#include "TolviCore/Windows/WindowFilter.h"

#include "TolviBase/Values/Collections.h"
#include "TolviCore/Apps/ForceQuitPolicy.h"

namespace tolvi::WindowFilter {
namespace {

constexpr double invisibleAlpha = 0.01;
constexpr std::string_view systemOwners[] = {"Window Server",       "Dock",
                                             "SystemUIServer",      "Control Center",
                                             "Notification Center", "NotificationCenter",
                                             "Spotlight",           "WindowManager",
                                             "Wallpaper",           "loginwindow",
                                             "screencaptureui",     "TextInputMenuAgent",
                                             "TextInputSwitcher",   "AXVisualSupportAgent"};

} // namespace

bool keep(const WindowRow& row, Pid ownPid, std::optional<std::string_view> bundleId, bool isRegularApp) {
    if (row.layer != WindowLayer::normal || row.pid == ownPid || !isRegularApp) return false;
    if (!(row.alpha > invisibleAlpha) || row.bounds.width < minimumSide || row.bounds.height < minimumSide)
        return false;
    return !contains(systemOwners, row.owner) && !ForceQuitPolicy::isTolvi(bundleId);
}

} // namespace tolvi::WindowFilter
