#pragma once

#include "TolviLinux/Application/DesktopAccessibility.h"
#include "TolviLinux/Input/XInjector.h"
#include "TolviLinux/Windows/XWindowCapture.h"
#include "TolviPlatform/Application/PermissionSystem.h"

namespace tolvi {

/// X grants nothing and asks nobody: a permission is what the display can do, by the same tests as the helper's. The
/// apps that automation is about do not exist here.
class XPermissions final : public PermissionSystem {
public:
    /// Browsers started from now on tell which of their windows are private.
    XPermissions() { accessibility_.switchOn(); }

    bool accessibilityTrusted() override { return injector_.isAvailable(); }
    bool promptAccessibility() override { return accessibilityTrusted(); }

    bool screenPreflight() override { return capture_.isAllowed(); }
    bool screenRequest() override { return screenPreflight(); }
    void registerScreenCapture(std::function<void()> done) override { done(); }

    bool isRunning(std::string_view) override { return false; }
    AutomationGrant automation(std::string_view) override { return AutomationGrant::notRunning; }
    void askAutomation(std::string_view, std::function<void()> done) override { done(); }

    bool openPane(std::string_view) override { return false; }

    std::vector<std::string> browsersToRestart() override {
        accessibility_.switchOn();
        return accessibility_.silentBrowsers();
    }

private:
    DesktopAccessibility accessibility_;
    XInjector injector_;
    XWindowCapture capture_;
};

} // namespace tolvi
