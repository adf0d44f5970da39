#include "TolviMenuBar/Drivers/CameraDriver.h"

#include "TolviBase/System/Files.h"
#include "TolviMenuBar/Drivers/DriverAlerts.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {
namespace {

CameraDriver::State stateOf(const std::vector<CameraExtensions::Properties>& found) {
    auto state = CameraDriver::State::missing;
    for (const auto& extension : found) {
        if (extension.isUninstalling) continue;
        if (extension.isEnabled) return CameraDriver::State::enabled;
        if (extension.isAwaitingUserApproval) state = CameraDriver::State::waiting;
    }
    return state;
}

} // namespace

CameraDriver::CameraDriver(Alerts& alerts, CameraExtensions& extensions, const Path& bundle)
    : alerts_(alerts), extensions_(extensions), extension_(bundle / CameraAPI::extensionPath) {}

bool CameraDriver::isBundled() const {
    return Files::exists(extension_);
}

void CameraDriver::refresh() {
    if (!isBundled()) {
        state_ = State::missing;
        return;
    }
    extensions_.find(CameraAPI::extensionIdentifier, [self = QPointer(this)](const auto& found) {
        if (self) self->state_ = stateOf(found);
    });
}

void CameraDriver::confirm(Action action) {
    if (busy_ || question_) return;
    if (!isBundled()) {
        return report(L10n::t("camera.driver.notBundled", "This build of Tolvi does not include Tolvi Camera."));
    }
    const MicAPI::DriverText text = CameraAPI::driverText(action, L10n::t);
    question_ = alerts_.confirm(text.title, text.body, text.cancel, text.confirm, [this, action](bool confirmed) {
        if (confirmed) submit(action);
    });
}

void CameraDriver::submit(Action action) {
    busy_ = true;
    active_ = std::make_shared<Action>(action);
    const auto whileActive = [request = std::weak_ptr(active_)](auto step) {
        return [request, step](const auto&... news) {
            if (!request.expired()) step(news...);
        };
    };
    using Change = CameraExtensions::Change;
    extensions_.submit(action == Action::install ? Change::activate : Change::deactivate,
                       CameraAPI::extensionIdentifier,
                       {.needsApproval = whileActive([this] { awaitApproval(); }),
                        .finished = whileActive([this, action](bool afterRestart) { finish(action, afterRestart); }),
                        .failed = whileActive([this](auto failure, const auto& text) { fail(failure, text); })});
}

void CameraDriver::awaitApproval() {
    busy_ = false;
    state_ = State::waiting;
    approval_ = alerts_.show(DriverAlerts::news(
        L10n::t("camera.driver.approveTitle", "Allow Tolvi Camera in System Settings"),
        L10n::t("camera.driver.approveBody",
                "Open System Settings › General › Login Items & Extensions › Camera Extensions and turn on Tolvi. "
                "Then choose “Tolvi Camera” in any app and start the camera on your phone.")));
}

void CameraDriver::finish(Action action, bool afterRestart) {
    approval_.abort();
    endRequest();
    if (action == Action::install) {
        state_ = State::enabled;
        alerts_.show(DriverAlerts::news(
            L10n::t("camera.driver.installed", "Tolvi Camera is installed"),
            L10n::t("camera.driver.installedBody",
                    "Choose “Tolvi Camera” as the camera in any app, then turn on “Tolvi Camera” on your phone.")));
        return;
    }
    state_ = State::missing;
    alerts_.show(DriverAlerts::news(
        L10n::t("camera.driver.removed", "Tolvi Camera was removed"),
        afterRestart ? L10n::t("camera.driver.afterRestart", "It goes away completely after this Mac restarts.") : ""));
}

void CameraDriver::fail(CameraExtensions::Failure failure, const std::string& description) {
    endRequest();
    if (failure == CameraExtensions::Failure::outsideApplications) {
        report(
            L10n::t("camera.driver.needsApplications", "Move Tolvi to the Applications folder first, then try again."));
    } else if (failure != CameraExtensions::Failure::cancelled) {
        report(description);
    }
}

void CameraDriver::endRequest() {
    busy_ = false;
    active_.reset();
}

void CameraDriver::report(const std::string& failure) {
    alerts_.show(DriverAlerts::failure(L10n::t("camera.driver.failed", "Tolvi Camera could not be changed"), failure));
}

} // namespace tolvi
