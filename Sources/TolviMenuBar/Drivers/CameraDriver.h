#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviHostKit/Sharing/CameraAPI.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPlatform/Application/CameraExtensions.h"

namespace tolvi {

/// Asks the system to activate or remove the camera extension that the bundle carries, and follows the request.
class CameraDriver : public QObject {
public:
    using Action = HostEvent::MicDriverAction;
    using State = CameraAPI::ExtensionState;

    CameraDriver(Alerts& alerts, CameraExtensions& extensions, const Path& bundle);

    State state() const { return state_; }
    bool canChange() const { return !busy_ && (isBundled() || state_ != State::missing); }
    /// The state follows when the system has answered.
    void refresh();
    /// Asks the user first. Does nothing while a request is under way, unless that waits for the user's approval.
    void confirm(Action action);

private:
    bool isBundled() const;
    void submit(Action action);
    void awaitApproval();
    void finish(Action action, bool afterRestart);
    void fail(CameraExtensions::Failure failure, const std::string& description);
    void endRequest();
    void report(const std::string& failure);

    Alerts& alerts_;
    CameraExtensions& extensions_;
    Path extension_;
    State state_ = State::missing;
    bool busy_ = false;
    /// The callbacks of a request hold it weakly, so those of one that has ended or been replaced do nothing.
    std::shared_ptr<Action> active_;
    OpenAlert question_;
    OpenAlert approval_;
};

} // namespace tolvi
