#pragma once

#include "TolviMenuBar/Consent/CaptureSharing.h"
#include "TolviMenuBar/Consent/ListenSharing.h"
#include "TolviMenuBar/Consent/MicPortGuard.h"
#include "TolviMenuBar/Consent/PairingConsent.h"
#include "TolviMenuBar/Consent/ScreenSharing.h"
#include "TolviMenuBar/Drivers/CameraDriver.h"
#include "TolviMenuBar/Drivers/MicDriver.h"
#include "TolviMenuBar/Host/HostEventsClient.h"
#include "TolviMenuBar/Notices/AgentScreenNoticeController.h"
#include "TolviMenuBar/Notices/DropNoticeController.h"
#include "TolviMenuBar/Notices/PhoneSender.h"
#include "TolviMenuBar/Notices/TermBannerController.h"
#include "TolviMenuBar/Setup/SystemSetup.h"
#include "TolviMenuBar/Studio/StudioWindowController.h"
#include "TolviMenuBar/Update/UpdateNoticeController.h"
#include "TolviMenuBar/Update/Updater.h"
#include "TolviPanel/Style/ApplicationTheme.h"

namespace tolvi {

class PopoverView;

/// Owns every controller for the life of the process, and wires them together.
class AppDelegate : public QObject {
public:
    AppDelegate(ApplicationPlatform& platform, ReleaseSetup release);
    ~AppDelegate() override;

    void start();
    /// Every way of quitting ends the event loop, and then comes here. Open alerts go unanswered, and the host has
    /// gone when this returns.
    void shutDown();
    /// All that can still be done once the desktop has gone, while the toolkit's threads tear down beside us.
    void abandonHost() { host_.abandon(); }

    /// The application was launched again: Studio opens.
    void reopen() { studio_.open(); }
    /// Files that the desktop hands over for the phone. They wait for a host that is just starting.
    void receive(const std::vector<Path>& files);

private:
    /// What helpers that were killed left behind: a muted output, a display that nobody sees.
    void reclaimLeftovers();
    HostEventRoutes routes();
    void handleUpdate(const HostEvent& event);
    void showStatusItem();
    PopoverView& popover();
    void invalidatePopover();
    void sendWaitingFiles();
    void openSetupOnFirstLaunch(int attempt);

    ApplicationTheme theme_;
    HostProcess host_;
    AppContext context_;
    SystemSetup setup_{context_};
    StudioWindowController studio_{context_, setup_};

    MicDriver micDriver_{context_.alerts, context_.platform.micInstallation(), context_.bundle.resources()};
    CameraDriver cameraDriver_{context_.alerts, context_.platform.cameraExtensions(), context_.bundle.path};

    ListenSharing listen_{context_};
    ScreenSharing screen_{context_};
    MicPortGuard micPort_{context_};
    CaptureSharing mic_{context_, CaptureSharing::microphone, [this](auto action) { micDriver_.confirm(action); },
                        [this](auto answer) { return micPort_.holdsBack(std::move(answer)); }};
    CaptureSharing camera_{context_, CaptureSharing::camera, [this](auto action) { cameraDriver_.confirm(action); }};
    RemotePairing remotePairing_{context_};
    CableConsent cableConsent_{context_};

    PhoneSender sender_{context_};
    std::vector<Path> waitingFiles_;
    DropNoticeController dropNotice_{context_};
    TermBannerController termBanner_{context_};
    AgentScreenNoticeController agentNotice_{context_};

    Updater updater_;
    UpdateNoticeController updateNotice_{context_, updater_};

    HostEventsClient hostEvents_{host_, routes()};
    std::unique_ptr<PopoverView> popover_; ///< Made when it is first opened.
    Subscription statusItem_;
    SerialQueue signalQueue_{"io.tolvi.signals"};
    std::optional<SignalWatch> signals_;
};

} // namespace tolvi
