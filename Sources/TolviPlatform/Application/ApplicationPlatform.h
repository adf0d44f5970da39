#pragma once

namespace tolvi {

class BundleTools;
class CameraExtensions;
class DesktopPreferences;
class LoginItem;
class MicInstallation;
class PermissionSystem;
class Preferences;
class VirtualDisplays;
class WindowServices;
class Workspace;

/// Every port of the menu bar application. They are for the main thread, unless a function says otherwise.
class ApplicationPlatform {
public:
    virtual ~ApplicationPlatform() = default;

    virtual BundleTools& bundleTools() = 0;
    virtual CameraExtensions& cameraExtensions() = 0;
    virtual DesktopPreferences& desktopPreferences() = 0;
    virtual LoginItem& loginItem() = 0;
    virtual MicInstallation& micInstallation() = 0;
    virtual PermissionSystem& permissionSystem() = 0;
    virtual Preferences& preferences() = 0;
    /// Only to take away what helpers that were killed left.
    virtual VirtualDisplays& virtualDisplays() = 0;
    virtual WindowServices& windowServices() = 0;
    virtual Workspace& workspace() = 0;
};

} // namespace tolvi
