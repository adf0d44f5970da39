#include "TolviMenuBar/Drivers/MicDriver.h"

#include "TolviBase/System/Files.h"
#include "TolviHostKit/Sharing/MicAPI.h"
#include "TolviMenuBar/Drivers/DriverAlerts.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {
namespace {

using Status = MicInstallation::Result::Status;

Alert outcomeAlert(MicDriver::Action action, const MicInstallation::Result& result) {
    if (result.status == Status::failed) {
        return DriverAlerts::failure(L10n::t("mic.driver.failed", "Tolvi Microphone could not be changed"),
                                     result.message);
    }
    if (action == MicDriver::Action::uninstall) {
        return DriverAlerts::news(L10n::t("mic.driver.removed", "Tolvi Microphone was removed"));
    }
    return DriverAlerts::news(L10n::t("mic.driver.installed", "Tolvi Microphone is installed"),
                              L10n::t("mic.driver.installedBody",
                                      "Choose “Tolvi Microphone” as the microphone in any "
                                      "app, then turn on “Computer microphone” on your phone."));
}

} // namespace

MicDriver::MicDriver(Alerts& alerts, MicInstallation& installation, const Path& resources)
    : alerts_(alerts), installation_(installation), resources_(resources) {}

bool MicDriver::isInstalled() const {
    return Files::exists(installation_.installedPath());
}

bool MicDriver::canChange() const {
    return isBundled(isInstalled() ? Action::uninstall : Action::install);
}

void MicDriver::confirm(Action action) {
    if (std::exchange(busy_, true)) return;
    const MicAPI::DriverText text = MicAPI::driverText(action, L10n::t);
    alerts_.confirm(text.title, text.body, text.cancel, text.confirm,
                    [this, action](bool confirmed) { confirmed ? run(action) : finish(action, {Status::cancelled}); });
}

Path MicDriver::script(Action action) const {
    return resources_ / "mic-driver" /
           (action == Action::install ? "install-mic-driver.sh" : "uninstall-mic-driver.sh");
}

bool MicDriver::isBundled(Action action) const {
    return Files::exists(script(action)) && (action == Action::uninstall || Files::exists(plugIn()));
}

void MicDriver::run(Action action) {
    if (!isBundled(action)) return finish(action, {Status::failed});
    const Words arguments = action == Action::install ? Words{plugIn()} : Words{};
    const std::string prompt =
        L10n::t("mic.driver.prompt", "Tolvi wants to change its virtual microphone, “Tolvi Microphone”.");
    queue_.async([this, action, arguments, prompt] {
        const auto result = installation_.runScript(script(action), arguments, prompt);
        QMetaObject::invokeMethod(this, [this, action, result] { finish(action, result); });
    });
}

void MicDriver::finish(Action action, const MicInstallation::Result& result) {
    busy_ = false;
    if (result.status == Status::cancelled) return;
    Alert alert = outcomeAlert(action, result);
    alert.isCapturable = true;
    alerts_.show(alert);
}

} // namespace tolvi
