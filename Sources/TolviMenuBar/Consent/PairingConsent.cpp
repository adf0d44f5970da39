#include "TolviMenuBar/Consent/PairingConsent.h"

#include "TolviHostKit/Pairing/CableConsentAPI.h"
#include "TolviMenuBar/Shell/AppContext.h"

namespace tolvi {

PairingConsent::PairingConsent(AppContext& context, HostPoll::Builder statusRequest,
                               decltype(&RemotePairingAPI::answerRequest) answerRequest)
    : context_(context), answerRequest_(answerRequest),
      poll_(context.host, statusRequest, HostPoll::DuringAlerts::running, [this](const auto& reply) {
          if (const auto requests = reply ? read(*reply) : std::vector<Request>()) apply(*requests);
      }) {}

void PairingConsent::withdraw(std::string_view id) {
    if (queue_.ended(id)) alert_.abort();
}

void PairingConsent::apply(const std::vector<Request>& requests) {
    if (queue_.update(requests)) alert_.abort();
    const auto next = queue_.next(requests);
    if (!next) return;
    alert_ = question(*next).show(context_.alerts, [this, id = next->id](auto decision) {
        queue_.closed();
        const HostProcess& host = context_.host;
        if (decision) poll_.command(answerRequest_(host.endpoint(), id, decision->allow, host.ticket()));
        poll_.refresh();
    });
}

CableConsent::CableConsent(AppContext& context)
    : PairingConsent(context, CableConsentAPI::statusRequest, CableConsentAPI::answerRequest) {}

std::optional<std::vector<PairingConsent::Request>> CableConsent::read(const HostReply& reply) {
    const auto listed = CableConsentAPI::classify(reply);
    if (!listed) return std::nullopt;
    std::vector<Request> requests;
    for (const auto& one : *listed) requests.push_back({.id = one.id, .name = one.name, .sas = one.code});
    return requests;
}

ConsentAlert CableConsent::question(const Request& request) const {
    const ConsentText text = CableConsentAPI::consentText({request.id, request.name, request.sas}, L10n::t);
    return {text.title, text.body, {"cable.allow", "Allow"}, {"cable.deny", "Don't Allow"}};
}

RemotePairing::RemotePairing(AppContext& context)
    : PairingConsent(context, RemotePairingAPI::statusRequest, RemotePairingAPI::answerRequest) {}

void RemotePairing::handle(const HostEvent& event) {
    if (const auto* ended = event.as<HostEvent::RemotePairEnded>()) withdraw(ended->id);
    refresh();
}

std::optional<std::vector<PairingConsent::Request>> RemotePairing::read(const HostReply& reply) {
    auto pending = RemotePairingAPI::classify(reply);
    if (!pending) return std::nullopt;
    PairCodeKeeper& pairing = context().host.pairing();
    const auto codeGen = pairing.pairCode() ? pairing.pairCode()->pairGen : std::nullopt;
    if (genWatch_.shouldRotate(codeGen, pending->gen, Clock::uptime())) pairing.pairCodeIsStale();
    return std::move(pending->requests);
}

ConsentAlert RemotePairing::question(const Request& request) const {
    const ConsentText text = RemotePairingAPI::consentText(request, L10n::t);
    return {text.title, text.body, {"remote.pairAllow", "Allow"}, {"remote.pairDeny", "Deny"}};
}

} // namespace tolvi
