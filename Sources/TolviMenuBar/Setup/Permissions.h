#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHostKit/Setup/MacPermission.h"

#include <set>

#include <QObject>

namespace tolvi {

class HostProcess;

/// What is known of the privacy permissions, and the requests for them that are under way.
class Permissions : public QObject {
public:
    /// Gets nothing when that permission is being requested already.
    using Completion = std::function<void(const std::optional<PermissionOutcome>&)>;

    Permissions(PermissionSystem& system, bool canRelaunch);

    /// Something that can be read here is no longer what it was.
    std::function<void()> onChange = [] {};

    bool accessibility() const { return accessibility_; }
    bool screenPreflight() const { return screenPreflight_; }
    ScreenCaptureState screen() const;
    AutomationGrant automation() const { return automation_; }
    const std::vector<std::string>& browsersToRestart() const { return browsersToRestart_; }

    /// From the system alone.
    void refresh();
    /// While the application may not record the screen, this also asks a running host about the helper.
    void refresh(HostProcess& host);
    void setHelperScreen(std::optional<bool> granted) { publish(helperScreen_, granted); }
    void request(MacPermission permission, const Completion& done = {});

private:
    void refreshAutomation();

    template <class T>
    void publish(T& property, T value) {
        if (std::exchange(property, value) != value) onChange();
    }

    PermissionSystem& system_;
    bool canRelaunch_;
    bool accessibility_ = false;
    bool screenPreflight_ = false;
    std::optional<bool> helperScreen_;
    AutomationGrant automation_ = AutomationGrant::notRunning;
    std::vector<std::string> browsersToRestart_;
    std::set<MacPermission> asking_;
    std::optional<Seconds> helperCheckedAt_;
    SerialQueue queue_{"io.tolvi.permissions"};
};

} // namespace tolvi
