#include "TolviMenuBar/Consent/ListenSharing.h"

#include "TolviMenuBar/Consent/ConsentAlert.h"
#include "TolviMenuBar/Shell/AppContext.h"

namespace tolvi {

ListenSharing::ListenSharing(AppContext& context)
    : context_(context),
      poll_(context.host, ListenAPI::statusRequest, HostPoll::DuringAlerts::paused, [this](const auto& reply) {
          apply(reply && reply->status == HostReply::ok ? ListenAPI::parse(reply->body) : std::nullopt);
      }) {}

void ListenSharing::stop() {
    poll_.stop();
    pill_.hide();
}

void ListenSharing::stopListening() {
    poll_.command(ListenAPI::stopRequest(context_.host.endpoint(), context_.host.ticket()));
}

std::optional<QuickPanelModel::ListenLine> ListenSharing::panelLine() const {
    return context_.host.isRunning() ? QuickPanelModel::ListenLine::from(status_) : std::nullopt;
}

void ListenSharing::apply(const std::optional<ListenAPI::Status>& status) {
    if (std::exchange(status_, status) != status) onChange();
    if (status && status->listening()) {
        pill_.show(HUDFormatter::listening(status->active->kind, status->active->via, L10n::t));
    } else {
        pill_.hide();
    }
    askNext();
}

void ListenSharing::askNext() {
    if (alert_ || !status_) return;
    const auto next = std::ranges::find_if(status_->pending, [&](const auto& one) { return !asked_.contains(one.id); });
    if (next == status_->pending.end()) return;
    asked_.insert(next->id);
    const ConsentAlert question{.title = ListenAPI::consentTitle(*next, L10n::t),
                                .body = L10n::t("listen.consent.body",
                                                "Everything this Mac plays will be heard on that device instead. You "
                                                "can stop at any time from the menu bar."),
                                .offersRemember = next->phone,
                                .isCapturable = true};
    alert_ = question.show(context_.alerts, [this, id = next->id](auto decision) {
        if (!decision) return;
        const HostProcess& host = context_.host;
        poll_.command(
            ListenAPI::consentRequest(host.endpoint(), id, decision->allow, decision->remember, host.ticket()));
        askNext();
    });
}

} // namespace tolvi
