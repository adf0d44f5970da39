#include "TolviMenuBar/Notices/TermBannerController.h"

#include "TolviBase/Values/Text.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {
namespace {

using Answer = TermAPI::Answer;

constexpr auto requestStay = 600s;
constexpr auto referralStay = 20s;

constexpr L10n::Named allowAll{"term.allowAll", "Allow everything on this phone"};
constexpr L10n::Named justOnce{"term.once", "Just this once"};
constexpr L10n::Named fullBody{
    "term.fullBody",
    "It will open terminals (the shell too), answer your agents (also from the Lock Screen) and use Terminal over "
    "Tolvi Remote when Remote is on, without asking here again. Every action is still confirmed with Face ID or a "
    "fingerprint on the phone. This turns on developer mode, Terminal on the phone and Shell on the phone, for every "
    "phone you approved. You can revoke it at any time in Tolvi Studio."};
constexpr L10n::Named onceShellBody{
    "term.onceShellBody",
    "Just this once: terminals on this phone for the next hour, with Face ID each time. To open a shell this also "
    "turns on developer mode, Terminal on the phone and Shell on the phone, for every phone you approved."};
constexpr L10n::Named codeLine{"term.fullCode", "Code %@: allow it only if the phone shows the same code."};

std::string wordFor(const HostEvent::Device& device) {
    return HUDFormatter::chosenName(device.kind, device.name, L10n::t);
}

Pill terminalPill(const std::string& text, std::vector<Pill::Button> choices) {
    return {.message = {"terminal", text}, .buttons = std::move(choices), .maxTextWidth = 320};
}

} // namespace

TermBannerController::TermBannerController(AppContext& context) : context_(context) {
    askHide_.callOnTimeout([this] { hideAsk(); });
}

void TermBannerController::handle(const HostEvent& event) {
    if (const auto* state = event.as<HostEvent::TermState>()) {
        showBanner(state->devices);
    } else if (const auto* approval = event.as<HostEvent::TermApproval>()) {
        if (approval->request) return showRequest(*approval->request, wordFor(*approval));
        showReferral(HUDFormatter::termAsks(wordFor(*approval), L10n::t), L10n::t("term.review", "Review"), "dev");
    } else if (const auto* ended = event.as<HostEvent::TermApprovalEnded>()) {
        if (asking_ && asking_->id == ended->id) hideAsk();
    } else if (const auto* help = event.as<HostEvent::PermissionHelp>()) {
        showReferral(HUDFormatter::permissionAsks(wordFor(*help), L10n::t), L10n::t("permission.show", "Show how"),
                     "permissions");
    }
}

void TermBannerController::showBanner(const std::vector<HostEvent::TermDevice>& devices) {
    if (devices.empty()) return hideBanner();
    std::vector<std::string> words(devices.size());
    std::ranges::transform(devices, words.begin(), wordFor);
    const auto disconnect = [this] {
        context_.sendOrWarn(TermAPI::disconnectAllRequest(context_.host.endpoint(), context_.host.ticket()),
                            L10n::t("term.disconnectFailed", "Tolvi couldn't disconnect the phone"));
    };
    banner_.present(terminalPill(HUDFormatter::termOpen(Text::joined(words, ", "), L10n::t),
                                 {{L10n::t("term.disconnect", "Disconnect"), disconnect}}),
                    {});
}

void TermBannerController::showRequest(const Ask& ask, const std::string& device) {
    confirming_.abort();
    asking_ = ask;
    const auto choosing = [&](Answer choice, bool needsConfirming) {
        return [=, this] { needsConfirming ? confirm(ask, choice, device) : answer(ask, choice); };
    };
    const std::string text = HUDFormatter::termAsks(device, L10n::t).append(HUDFormatter::separator).append(ask.code);
    showAsk(terminalPill(text, {{allowAll(), choosing(Answer::full, true)},
                                {justOnce(), choosing(Answer::once, ask.shell), false},
                                {L10n::t("term.deny", "Deny"), choosing(Answer::deny, false), false}}),
            requestStay);
}

void TermBannerController::showReferral(const std::string& text, const std::string& button, std::string_view screen) {
    const auto refer = [this, screen] {
        hideAsk();
        context_.openStudio(screen);
    };
    showAsk(terminalPill(text, {{button, refer}}), referralStay);
}

void TermBannerController::showAsk(const Pill& pill, std::chrono::seconds stay) {
    askPanel_.present(pill, {.isSecondRow = banner_.isVisible()});
    askHide_.start(stay);
}

void TermBannerController::hideAsk() {
    askHide_.stop();
    asking_.reset();
    askPanel_.dismiss();
    confirming_.abort();
}

void TermBannerController::confirm(const Ask& ask, Answer choice, const std::string& device) {
    if (confirming_ || asking_ != ask) return;
    const bool isFull = choice == Answer::full;
    const std::string title = isFull
                                  ? HUDFormatter::fill(L10n::t("term.fullTitle", "Allow everything on “%@”?"), device)
                                  : HUDFormatter::termAsks(device, L10n::t);
    const std::string body = (isFull ? fullBody : onceShellBody)() + "\n\n" + HUDFormatter::fill(codeLine(), ask.code);
    confirming_ = context_.alerts.confirm(title, body, L10n::t("term.cancel", "Cancel"),
                                          (isFull ? allowAll : justOnce)(), [this, ask, choice](bool confirmed) {
                                              if (confirmed && asking_ == ask) answer(ask, choice);
                                          });
}

void TermBannerController::answer(const Ask& ask, Answer choice) {
    const auto request = TermAPI::answerRequest(context_.host.endpoint(), ask, choice, context_.host.ticket());
    if (!request) return;
    hideAsk();
    context_.sendOrWarn(
        request, L10n::t("term.answerFailed", "Tolvi couldn't answer that request. Open Tolvi Studio to see it."));
}

} // namespace tolvi
