#include "TolviMenuBar/Update/UpdateNoticeController.h"

#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviMenuBar/Update/Updater.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {

UpdateNoticeController::UpdateNoticeController(AppContext& context, Updater& updater)
    : context_(context), updater_(updater), notice_(context.platform.desktopPreferences(), 10s) {}

void UpdateNoticeController::show(const HostEvent& event) {
    if (!context_.settings.hudEnabled()) return;
    const auto openStudio = [this] { context_.openStudio("updates"); };
    Pill pill{.message = HUDFormatter::message(event, L10n::t), .maxTextWidth = 340, .cut = Qt::ElideRight};
    if (event.is<HostEvent::UpdateReady>()) {
        pill.buttons.push_back({L10n::t("update.install", "Install"), [this] { updater_.requestInstall(); }});
    }
    if (event.is<HostEvent::UpdateAvailable, HostEvent::UpdateReady>())
        pill.buttons.push_back({L10n::t("update.view", "View"), openStudio});
    if (event.is<HostEvent::UpdateInstalled>())
        pill.buttons.push_back({L10n::t("update.whatsNew", "What's new"), openStudio});
    if (pill.buttons.empty()) return;
    const std::string subject = pill.message.text;
    notice_.show(subject, std::move(pill));
}

} // namespace tolvi
