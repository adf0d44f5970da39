#include "TolviMenuBar/Notices/DropNoticeController.h"

#include "TolviHostKit/Sharing/DropAPI.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {

DropNoticeController::DropNoticeController(AppContext& context)
    : context_(context), notice_(context.platform.desktopPreferences(), 6s) {}

void DropNoticeController::show(const HUDMessage& message, const DropNotice& drop) {
    if (!context_.settings.hudEnabled()) return;
    const auto asking = [&](DropAPI::Action action) {
        return [this, action, id = drop.id] {
            context_.sendOrWarn(DropAPI::actionRequest(context_.host.endpoint(), id, action, context_.host.ticket()),
                                L10n::t("drop.actionFailed", "Tolvi couldn't find that file any more"));
        };
    };
    Pill pill{.message = message, .maxTextWidth = 300};
    pill.buttons.push_back({L10n::t("drop.reveal", "Show in Finder"), asking(DropAPI::Action::reveal)});
    if (drop.canOpen) pill.buttons.push_back({L10n::t("drop.open", "Open"), asking(DropAPI::Action::open)});
    notice_.show(drop.id, std::move(pill));
}

} // namespace tolvi
