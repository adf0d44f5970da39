#include "TolviLinux/LinuxPlatform.h"

#include "TolviLinux/Apps/BrowserScripting.h"
#include "TolviLinux/Apps/LinuxDock.h"
#include "TolviLinux/Apps/XApps.h"
#include "TolviLinux/Apps/XTerminalApps.h"
#include "TolviLinux/Apps/XdgInstalledApps.h"
#include "TolviLinux/Camera/SocketCameras.h"
#include "TolviLinux/Capture/XScreenCapture.h"
#include "TolviLinux/Capture/XVirtualDisplays.h"
#include "TolviLinux/Clipboard/XClipboard.h"
#include "TolviLinux/Codecs/SoftwareCodecs.h"
#include "TolviLinux/Input/LinuxDesktopShell.h"
#include "TolviLinux/Input/XKeyboard.h"
#include "TolviLinux/Input/XPointer.h"
#include "TolviLinux/Pictures/LinuxImageCodec.h"
#include "TolviLinux/Power/LinuxPower.h"
#include "TolviLinux/Power/SystemdPowerService.h"
#include "TolviLinux/Privacy/AccessibleFocus.h"
#include "TolviLinux/Services/FilePreferences.h"
#include "TolviLinux/Services/LinuxUserSession.h"
#include "TolviLinux/Sound/LinuxSoundCapture.h"
#include "TolviLinux/Sound/LinuxSoundCodecs.h"
#include "TolviLinux/Sound/LinuxSoundOutputs.h"
#include "TolviLinux/System/LinuxMachine.h"
#include "TolviLinux/System/MprisPlayers.h"
#include "TolviLinux/System/SecretService.h"
#include "TolviLinux/System/XdgFileManager.h"
#include "TolviLinux/Windows/XDisplays.h"
#include "TolviLinux/Windows/XGlobalHotkeys.h"
#include "TolviLinux/Windows/XWindowCapture.h"
#include "TolviLinux/Windows/XWindows.h"

namespace tolvi {
namespace {

class LinuxPlatform final : public Platform {
public:
    // Apps and windows
    Apps& apps() override { return apps_; }
    InstalledApps& installedApps() override { return installedApps_; }
    Windows& windows() override { return windows_; }
    WindowCapture& windowCapture() override { return windowCapture_; }
    Displays& displays() override { return displays_; }
    Dock& dock() override { return dock_; }
    GlobalHotkeys& globalHotkeys() override { return globalHotkeys_; }
    Preferences& preferences() override { return preferences_; }
    ImageCodec& imageCodec() override { return imageCodec_; }

    // Input
    Keyboard& keyboard() override { return keyboard_; }
    Pointer& pointer() override { return pointer_; }
    Focus& focus() override { return focus_; }
    DesktopShell& desktopShell() override { return desktopShell_; }
    Scripting& scripting() override { return scripting_; }
    UserSession& userSession() override { return userSession_; }

    // Screen
    ScreenCapture& screenCapture() override { return screenCapture_; }
    VirtualDisplays& virtualDisplays() override { return virtualDisplays_; }
    VideoCodecs& videoCodecs() override { return videoCodecs_; }

    // Power
    PowerService& powerService() override { return powerService_; }

    // Sound
    SoundOutputs& soundOutputs() override { return soundOutputs_; }
    SoundCapture& soundCapture() override { return soundCapture_; }
    SoundCodecs& soundCodecs() override { return soundCodecs_; }

    // Camera
    VirtualCameras& virtualCameras() override { return virtualCameras_; }

    // Terminals
    TerminalApps& terminalApps() override { return terminalApps_; }

    // System services
    Clipboard& clipboard() override { return clipboard_; }
    SecretStore& secretStore() override { return secretStore_; }
    MediaPlayers& mediaPlayers() override { return mediaPlayers_; }
    Machine& machine() override { return machine_; }
    Power& power() override { return power_; }
    FileManager& fileManager() override { return fileManager_; }

private:
    // Apps and windows
    XConnection desktop_; ///< For requests and replies; nobody selects events on it.
    AppIdentities identities_;
    XApps apps_{desktop_, identities_};
    XdgInstalledApps installedApps_{apps_};
    XWindows windows_{desktop_, identities_};
    XWindowCapture windowCapture_;
    XDisplays displays_{desktop_};
    LinuxDock dock_;
    XGlobalHotkeys globalHotkeys_;
    FilePreferences preferences_;
    LinuxImageCodec imageCodec_;

    // Input
    XInjector injector_;
    AccessibleFocus focus_;
    XKeyboard keyboard_{injector_, focus_};
    XPointer pointer_{injector_};
    LinuxDesktopShell desktopShell_{preferences_};
    BrowserScripting scripting_{desktop_, identities_};
    LinuxUserSession userSession_{injector_.ledger()};

    // Screen
    XScreenCapture screenCapture_{desktop_, identities_};
    XVirtualDisplays virtualDisplays_{desktop_};
    SoftwareCodecs videoCodecs_;

    // Power
    SystemdPowerService powerService_;

    // Sound
    LinuxSoundOutputs soundOutputs_;
    LinuxSoundCapture soundCapture_;
    LinuxSoundCodecs soundCodecs_;

    // Camera
    SocketCameras virtualCameras_;

    // Terminals
    XTerminalApps terminalApps_{desktop_};

    // System services
    XClipboard clipboard_;
    SecretService secretStore_;
    MprisPlayers mediaPlayers_;
    LinuxMachine machine_{userSession_};
    LinuxPower power_;
    XdgFileManager fileManager_;
};

} // namespace

std::unique_ptr<Platform> makeLinuxPlatform() {
    return std::make_unique<LinuxPlatform>();
}

} // namespace tolvi
