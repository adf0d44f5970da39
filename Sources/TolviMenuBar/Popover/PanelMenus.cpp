#include "TolviMenuBar/Popover/PanelMenus.h"

#include "TolviBase/Values/Url.h"
#include "TolviMenuBar/Drivers/CameraDriver.h"
#include "TolviMenuBar/Drivers/MicDriver.h"
#include "TolviMenuBar/Setup/LaunchAtLogin.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/PanelStrings.h"
#include "TolviPlatform/Application/Workspace.h"

namespace tolvi {
namespace {

template <class Driver>
PopupMenu::Item driverItem(Driver& driver, std::string title, bool isInstalled) {
    const auto action = isInstalled ? Driver::Action::uninstall : Driver::Action::install;
    return {std::move(title), [&driver, action] { driver.confirm(action); }, driver.canChange()};
}

} // namespace

std::vector<PopupMenu::Item> SettingsMenu::items() const {
    const bool isRunning = context.host.isRunning();
    const bool opensAtLogin = login.enabled();
    const bool showsNotices = context.settings.hudEnabled();
    const bool hasMic = micDriver.isInstalled();
    const CameraDriver::State camera = cameraDriver.state();
    const PopupMenu::Item separator;
    return {
        {L10n::t("drop.menu", "Send to phone…"), sendToPhone, isRunning},
        {L10n::openDock(), [this] { openDock(); }, isRunning},
        separator,
        {.title = L10n::openAtLogin(),
         .action = [this, opensAtLogin] { login.set(!opensAtLogin); },
         .isChecked = opensAtLogin},
        {.title = L10n::hudSetting(),
         .action = [this, showsNotices] { context.settings.setHudEnabled(!showsNotices); },
         .isChecked = showsNotices,
         .toolTip = L10n::hudSettingWhy()},
        separator,
        driverItem(micDriver, MicAPI::menuTitle(hasMic, L10n::t), hasMic),
        driverItem(cameraDriver, CameraAPI::menuTitle(camera, L10n::t), camera == CameraDriver::State::enabled),
        separator,
        {L10n::restart(), [this] { context.host.restart(); }},
        separator,
        {.title = HUDFormatter::fill(L10n::t("update.version", "Version %@"), context.bundle.version.value_or("dev")),
         .isEnabled = false},
        {L10n::t("update.check", "Check for updates…"), checkUpdates, isRunning},
    };
}

void SettingsMenu::openDock() const {
    const std::string& address = context.host.endpoint();
    if (const auto url = Url::parse(address); url && url->scheme) context.platform.workspace().openUrl(address);
}

std::vector<PopupMenu::Item> KeepAwakeMenu::items(std::string_view current,
                                                  const std::function<void(std::string_view)>& choose) {
    std::vector<PopupMenu::Item> items;
    for (const std::string_view mode : {"activity", "always", "timer"}) {
        items.push_back({.title = L10n::keepAwakeMode(mode),
                         .action = [choose, mode] { choose(mode); },
                         .isChecked = mode == current});
    }
    return items;
}

} // namespace tolvi
