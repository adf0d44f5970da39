#include "TolviMenuBar/Consent/ScreenSharing.h"

#include "TolviMenuBar/Consent/ConsentAlert.h"
#include "TolviMenuBar/Shell/AppContext.h"

namespace tolvi {

ScreenSharing::ScreenSharing(AppContext& context)
    : context_(context),
      poll_(context.host, ScreenAPI::statusRequest, HostPoll::DuringAlerts::paused, [this](const auto& reply) {
          apply(reply && reply->status == HostReply::ok ? ScreenAPI::parse(reply->body) : std::nullopt);
      }) {}

void ScreenSharing::stop() {
    poll_.stop();
    pill_.hide();
}

void ScreenSharing::startSharing() {
    if (!status_ || !status_->available || isSharing()) return;
    if (status_->phones.size() != 1) return context_.openStudio({});
    poll_.command(ScreenAPI::startRequest(context_.host.endpoint(), status_->phones[0].id, context_.host.ticket()));
}

void ScreenSharing::stopSharing() {
    poll_.command(ScreenAPI::stopRequest(context_.host.endpoint(), context_.host.ticket()));
}

std::optional<QuickPanelModel::ScreenLine> ScreenSharing::panelLine() const {
    if (!status_ || !status_->available || !context_.host.isRunning()) return std::nullopt;
    if (isSharing()) return QuickPanelModel::ScreenLine{true, sharingMessage().text};
    if (status_->phones.empty()) return std::nullopt;
    const bool isOneTablet = status_->phones.size() == 1 && status_->phones[0].kind == "ipad";
    const std::string device = HUDFormatter::deviceName(isOneTablet ? "ipad" : "iphone", L10n::t);
    return QuickPanelModel::ScreenLine{
        false, HUDFormatter::fill(L10n::t("panel.screen.start", "Use %@ as a display"), device)};
}

void ScreenSharing::apply(const std::optional<ScreenAPI::Status>& status) {
    if (std::exchange(status_, status) != status) onChange();
    isSharing() ? pill_.show(sharingMessage()) : pill_.hide();
    if (!status) return;
    // Taken from the queue and shown in one step, so no request can count as asked and miss its alert.
    if (const auto next = consentQueue_.next(status->pending, static_cast<bool>(alert_))) askConsent(*next);
}

void ScreenSharing::askConsent(const ScreenAPI::Status::Pending& pending) {
    const ConsentText text = ScreenAPI::consentText(pending, L10n::t);
    const ConsentAlert question{.title = text.title,
                                .body = text.body,
                                .allow = {"screen.consent.allow", "Allow"},
                                .deny = {"screen.consent.deny", "Don't Allow"},
                                .offersRemember = pending.phone};
    alert_ = question.show(context_.alerts, [this, id = pending.id](auto decision) {
        if (!decision) return;
        const HostProcess& host = context_.host;
        poll_.command(
            ScreenAPI::consentRequest(host.endpoint(), id, decision->allow, decision->remember, host.ticket()));
        poll_.refresh();
    });
}

HUDMessage ScreenSharing::sharingMessage() const {
    return HUDFormatter::sharing(status_->active->kind, status_->active->name, status_->active->via, L10n::t);
}

} // namespace tolvi
