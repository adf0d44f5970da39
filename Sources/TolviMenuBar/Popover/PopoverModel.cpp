#include "TolviMenuBar/Popover/PopoverModel.h"

#include "TolviMenuBar/Setup/SystemSetup.h"
#include "TolviPlatform/Application/Workspace.h"

namespace tolvi::PopoverModel {
namespace {

using Model = QuickPanelModel;

Model::Status statusOf(HostProcess::Status::Phase phase) {
    switch (phase) {
    case HostProcess::Status::restarting: return Model::Status::restarting;
    case HostProcess::Status::starting: return Model::Status::starting;
    case HostProcess::Status::running: return Model::Status::running;
    case HostProcess::Status::stopped: return Model::Status::stopped;
    case HostProcess::Status::unavailable: break;
    }
    return Model::Status::unavailable;
}

Model::Pairing pairingOf(const PairCodeKeeper& keeper) {
    using State = Model::Pairing::State;
    const std::optional<PairCode>& code = keeper.pairCode();
    if (code && !code->url) return {State::noNetwork, code->name, code->code};
    if (code && keeper.pairQR()) return {State::ready, code->name, code->code, *keeper.pairQR()};
    // A link too long for a picture leaves the code itself good to type.
    if (code) return {State::concealed, code->name, code->code};
    return {keeper.pairCodeFailed() ? State::failed : State::loading};
}

std::vector<Model::Permission> missingPermissions(SystemSetup& setup) {
    Permissions& permissions = setup.permissions;
    std::vector<Model::Permission> rows;
    const auto add = [&](MacPermission permission, const char* icon, L10n::Named title, L10n::Named why) {
        rows.push_back({std::string(MacPermissions::rawValue(permission)), icon, title(), why(), false,
                        [&permissions, permission] { permissions.request(permission); }});
    };
    if (!permissions.accessibility()) {
        add(MacPermission::accessibility, "hand.point.up.left", L10n::accessibility, L10n::accessibilityWhy);
    }
    if (permissions.screen() != ScreenCaptureState::granted) {
        add(MacPermission::screen, "rectangle.dashed.badge.record", L10n::screenRecording, L10n::screenRecordingWhy);
    }
    if (permissions.screen() == ScreenCaptureState::relaunch) {
        rows.back().why = L10n::screenRecordingRelaunch();
        rows.back().relaunch = true;
        rows.back().request = [&setup] { setup.relauncher.relaunch(); };
    }
    if (permissions.automation() == AutomationGrant::denied || permissions.automation() == AutomationGrant::notAsked) {
        add(MacPermission::automation, "music.note", L10n::automation, L10n::automationWhy);
    }
    // Only the user can restart it without losing what it shows.
    for (const std::string& browser : permissions.browsersToRestart()) {
        rows.push_back({"restart." + browser,
                        "arrow.clockwise",
                        L10n::restartBrowser(browser),
                        L10n::restartBrowserWhy(),
                        false,
                        {},
                        false});
    }
    return rows;
}

} // namespace

QuickPanelModel gather(AppContext& context, SystemSetup& setup) {
    const HostProcess& host = context.host;
    const std::optional<PairCode>& code = host.pairing().pairCode();
    return {.status = statusOf(host.status().phase),
            .restartingIn = host.status().secondsLeft,
            .lastError = host.lastError(),
            .endpoint = host.endpoint(),
            .pin = host.banner().pin,
            .pairing = pairingOf(host.pairing()),
            .remoteHint = Model::remoteHintFor(code ? code->remoteState() : std::nullopt),
            .computerName = code ? code->name : context.platform.workspace().computerName(),
            .missingPermissions = missingPermissions(setup),
            .loginError = setup.login.error(),
            .face = TolviFaceColors::find(context.settings.colorID()),
            .mouth = MascotMouths::parse(context.settings.mouth()).value_or(MascotMouth::color)};
}

} // namespace tolvi::PopoverModel
