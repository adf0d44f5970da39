#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHostKit/Events/HostEvent.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPlatform/Application/MicInstallation.h"

namespace tolvi {

/// Installs and removes the virtual microphone, with the scripts that the bundle carries.
class MicDriver : public QObject {
public:
    using Action = HostEvent::MicDriverAction;

    MicDriver(Alerts& alerts, MicInstallation& installation, const Path& resources);

    bool isInstalled() const;
    /// Whether the bundle has what it takes to go from installed to not, or back.
    bool canChange() const;
    /// Asks the user first. Does nothing while another change is being asked about or made.
    void confirm(Action action);

private:
    Path plugIn() const { return resources_ / "TolviMic.driver"; }
    Path script(Action action) const;
    bool isBundled(Action action) const;
    void run(Action action);
    void finish(Action action, const MicInstallation::Result& result);

    Alerts& alerts_;
    MicInstallation& installation_;
    Path resources_;
    bool busy_ = false;
    SerialQueue queue_{"io.tolvi.mic.driver"};
};

} // namespace tolvi
