#pragma once

namespace tolvi {

class Apps;
class Clipboard;
class DesktopShell;
class Displays;
class Dock;
class FileManager;
class Focus;
class GlobalHotkeys;
class ImageCodec;
class InstalledApps;
class Keyboard;
class Machine;
class MediaPlayers;
class Pointer;
class Power;
class PowerService;
class Preferences;
class ScreenCapture;
class Scripting;
class SecretStore;
class SoundCapture;
class SoundCodecs;
class SoundOutputs;
class TerminalApps;
class UserSession;
class VideoCodecs;
class VirtualCameras;
class VirtualDisplays;
class WindowCapture;
class Windows;

/// Every port of the helper. Asking for one costs nothing: it connects to the desktop when it is first used, and
/// answers "not available" in its own terms when there is none.
class Platform {
public:
    virtual ~Platform() = default;

    // Apps and windows
    virtual Apps& apps() = 0;
    virtual InstalledApps& installedApps() = 0;
    virtual Windows& windows() = 0;
    virtual WindowCapture& windowCapture() = 0;
    virtual Displays& displays() = 0;
    virtual Dock& dock() = 0;
    virtual GlobalHotkeys& globalHotkeys() = 0;
    virtual Preferences& preferences() = 0;
    virtual ImageCodec& imageCodec() = 0;

    // Input
    virtual Keyboard& keyboard() = 0;
    virtual Pointer& pointer() = 0;
    virtual Focus& focus() = 0;
    virtual DesktopShell& desktopShell() = 0;
    virtual Scripting& scripting() = 0;
    virtual UserSession& userSession() = 0;

    // Screen
    virtual ScreenCapture& screenCapture() = 0;
    virtual VirtualDisplays& virtualDisplays() = 0;
    virtual VideoCodecs& videoCodecs() = 0;

    // Power
    virtual PowerService& powerService() = 0;

    // Sound
    virtual SoundOutputs& soundOutputs() = 0;
    virtual SoundCapture& soundCapture() = 0;
    virtual SoundCodecs& soundCodecs() = 0;

    // Camera
    virtual VirtualCameras& virtualCameras() = 0;

    // Terminals
    virtual TerminalApps& terminalApps() = 0;

    // System services
    virtual Clipboard& clipboard() = 0;
    virtual SecretStore& secretStore() = 0;
    virtual MediaPlayers& mediaPlayers() = 0;
    virtual Machine& machine() = 0;
    virtual Power& power() = 0;
    virtual FileManager& fileManager() = 0;
};

} // namespace tolvi
