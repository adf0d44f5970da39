#include "TolviMenuBar/Setup/Permissions.h"

#include "TolviHostKit/Setup/PermissionRequester.h"
#include "TolviHostKit/Setup/SetupAPI.h"
#include "TolviMenuBar/Host/HostProcess.h"

#include <QPointer>

namespace tolvi {
namespace {

constexpr Seconds helperCheckInterval = 4s;

} // namespace

Permissions::Permissions(PermissionSystem& system, bool canRelaunch) : system_(system), canRelaunch_(canRelaunch) {
    refresh();
}

ScreenCaptureState Permissions::screen() const {
    return ScreenCaptureStates::decide(screenPreflight_, helperScreen_, canRelaunch_);
}

void Permissions::refresh() {
    publish(accessibility_, system_.accessibilityTrusted());
    publish(screenPreflight_, system_.screenPreflight());
    if (screenPreflight_) setHelperScreen(std::nullopt);
    refreshAutomation();
    publish(browsersToRestart_, system_.browsersToRestart());
}

void Permissions::refresh(HostProcess& host) {
    refresh();
    const Seconds now = Clock::uptime();
    if (screenPreflight_ || !host.isRunning()) return;
    if (helperCheckedAt_ && now - *helperCheckedAt_ <= helperCheckInterval) return;
    const auto question = HelperPermissionsAPI::request(host.endpoint(), host.ticket());
    if (!question) return;
    helperCheckedAt_ = now;
    host.send(question, this, [this](const HostReply& reply) { setHelperScreen(HelperPermissionsAPI::screen(reply)); });
}

void Permissions::request(MacPermission permission, const Completion& done) {
    if (!asking_.insert(permission).second) {
        if (done) done(std::nullopt);
        return;
    }
    const bool stale = permission == MacPermission::screen && screenPreflight_ && helperScreen_ == false;
    PermissionRequester::request(permission, system_, stale, [self = QPointer(this), done](const auto& outcome) {
        if (!self) return;
        self->asking_.erase(outcome.permission);
        self->refresh();
        if (done) done(outcome);
    });
}

void Permissions::refreshAutomation() {
    std::vector<std::string_view> players;
    for (const AutomationTarget& target : automationTargets) {
        if (target.onlyIfRunning && system_.isRunning(target.bundle)) players.push_back(target.bundle);
    }
    if (players.empty()) return publish(automation_, AutomationGrant::notRunning);
    queue_.async([this, players] {
        std::vector<AutomationGrant> grants;
        grants.reserve(players.size());
        for (const std::string_view bundle : players) grants.push_back(system_.automation(bundle));
        QMetaObject::invokeMethod(this, [this, grants] { publish(automation_, AutomationGrants::combine(grants)); });
    });
}

} // namespace tolvi
