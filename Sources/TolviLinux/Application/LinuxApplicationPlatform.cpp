#include "TolviLinux/Application/LinuxApplicationPlatform.h"

#include "TolviLinux/Application/LinuxDrivers.h"
#include "TolviLinux/Application/LinuxPreferences.h"
#include "TolviLinux/Application/XPermissions.h"
#include "TolviLinux/Application/XWindowServices.h"
#include "TolviLinux/Application/XdgWorkspace.h"
#include "TolviLinux/Bundle/LinuxBundleTools.h"
#include "TolviLinux/Capture/XVirtualDisplays.h"
#include "TolviLinux/Services/FilePreferences.h"

namespace tolvi {
namespace {

class LinuxApplicationPlatform final : public ApplicationPlatform {
public:
    BundleTools& bundleTools() override { return bundleTools_; }
    CameraExtensions& cameraExtensions() override { return cameraExtensions_; }
    DesktopPreferences& desktopPreferences() override { return *desktopPreferences_; }
    LoginItem& loginItem() override { return loginItem_; }
    MicInstallation& micInstallation() override { return micInstallation_; }
    PermissionSystem& permissionSystem() override { return permissions_; }
    Preferences& preferences() override { return preferences_; }
    VirtualDisplays& virtualDisplays() override { return virtualDisplays_; }
    WindowServices& windowServices() override { return windowServices_; }
    Workspace& workspace() override { return workspace_; }

private:
    LinuxBundleTools bundleTools_{ThisProcess::executable().parent_path() / "TolviBundleTool"};
    NoCameraExtensions cameraExtensions_;
    std::unique_ptr<DesktopPreferences> desktopPreferences_ = makeLinuxPreferences();
    XdgAutostart loginItem_;
    UserMicInstallation micInstallation_;
    XPermissions permissions_;
    FilePreferences preferences_;
    XConnection desktop_;
    XVirtualDisplays virtualDisplays_{desktop_};
    XWindowServices windowServices_;
    XdgWorkspace workspace_;
};

} // namespace

std::optional<std::string> missingDisplay() {
    const auto display = ThisProcess::variable("DISPLAY");
    if (!display) return "Tolvi needs a graphical session on X11, and DISPLAY names no display";
    if (XConnection().isOpen()) return std::nullopt;
    return "Tolvi needs a graphical session on X11, and the display " + *display + " does not answer";
}

std::unique_ptr<ApplicationPlatform> makeLinuxApplicationPlatform() {
    return std::make_unique<LinuxApplicationPlatform>();
}

} // namespace tolvi
