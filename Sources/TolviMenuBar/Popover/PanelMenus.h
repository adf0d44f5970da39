#pragma once

#include "TolviMenuBar/Popover/PopupMenu.h"

namespace tolvi {

struct AppContext;
class CameraDriver;
class LaunchAtLogin;
class MicDriver;

struct SettingsMenu {
    AppContext& context;
    LaunchAtLogin& login;
    MicDriver& micDriver;
    CameraDriver& cameraDriver;
    std::function<void()> sendToPhone;
    std::function<void()> checkUpdates;

    /// As things stand now.
    std::vector<PopupMenu::Item> items() const;
    /// The host's own page, in the browser.
    void openDock() const;
};

namespace KeepAwakeMenu {
std::vector<PopupMenu::Item> items(std::string_view current, const std::function<void(std::string_view mode)>& choose);
} // namespace KeepAwakeMenu

} // namespace tolvi
