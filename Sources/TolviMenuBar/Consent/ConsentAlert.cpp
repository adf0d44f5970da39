#include "TolviMenuBar/Consent/ConsentAlert.h"

namespace tolvi {

OpenAlert ConsentAlert::show(Alerts& alerts, std::function<void(std::optional<Decision>)> done) const {
    Alert alert{
        .title = title, .body = body, .buttons = {allow(), deny()}, .decliningButton = 1, .isCapturable = isCapturable};
    if (offersRemember) {
        alert.checkBox = L10n::t("consent.rememberPhone", "Remember for this phone (cable, Wi-Fi and Tolvi Remote)");
    }
    return alerts.show(alert, [hasBox = offersRemember, decided = std::move(done)](auto answer) {
        if (!answer) return decided(std::nullopt);
        decided(Decision{.allow = answer->button == 0, .remember = !hasBox || answer->isChecked});
    });
}

} // namespace tolvi
