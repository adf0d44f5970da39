#include "TolviHostKit/Sharing/CameraAPI.h"

#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"

namespace tolvi::CameraAPI {

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/camera/stop", Json::object(), ticket);
}

std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket) {
    return HostCall::answer(endpoint, "/api/camera/consent", id, allow, remember, ticket);
}

std::string consentTitle(std::string_view kind, const std::optional<std::string>& name, const Translator& t) {
    return HUDFormatter::fill(t("camera.consent.title", "Allow “%@” to be this Mac's camera?"),
                              HUDFormatter::chosenName(kind, name, t));
}

MicAPI::DriverText driverText(HostEvent::MicDriverAction action, const Translator& t) {
    const std::string cancel = t("mic.driver.cancel", "Cancel");
    if (action == HostEvent::MicDriverAction::install) {
        return {t("camera.driver.installTitle", "Install Tolvi Camera?"),
                t("camera.driver.installBody",
                  "This adds a camera named “Tolvi Camera” so apps on this Mac (Zoom, Meet, Teams, OBS…) can use your "
                  "phone's camera. macOS will then ask you to allow it in System Settings › General › Login Items & "
                  "Extensions › Camera Extensions. Tolvi never turns the camera on by itself: the phone starts it."),
                t("camera.driver.installButton", "Continue"), cancel};
    }
    return {t("camera.driver.uninstallTitle", "Remove Tolvi Camera?"),
            t("camera.driver.uninstallBody",
              "This removes the “Tolvi Camera” camera from this Mac. macOS may ask for your password."),
            t("camera.driver.uninstallButton", "Remove"), cancel};
}

std::string menuTitle(ExtensionState state, const Translator& t) {
    if (state == ExtensionState::missing) return t("camera.driver.install", "Install Tolvi Camera…");
    if (state == ExtensionState::waiting) return t("camera.driver.waiting", "Allow Tolvi Camera in System Settings…");
    return t("camera.driver.uninstall", "Remove Tolvi Camera");
}

} // namespace tolvi::CameraAPI
