#include "TolviMenuBar/Notices/AgentScreenNoticeController.h"

#include "TolviHostKit/Sharing/AgentScreenAPI.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {

void AgentScreenNoticeController::handle(const HostEvent& event) {
    const auto* agent = event.as<HostEvent::AgentScreen>();
    if (!agent) return;
    if (agent->state == HostEvent::AgentState::off) return hide();

    const bool isPaused = agent->state == HostEvent::AgentState::paused;
    const auto control = [this, action = isPaused ? AgentScreenAPI::Action::resume : AgentScreenAPI::Action::pause] {
        context_.sendOrWarn(AgentScreenAPI::controlRequest(context_.host.endpoint(), action, context_.host.ticket()),
                            L10n::t("agent.screen.failed", "Tolvi couldn't reach the agent"));
    };
    const std::string title =
        isPaused ? L10n::t("agent.screen.resume", "Resume") : L10n::t("agent.screen.pause", "Pause");
    panel_.present({.message = HUDFormatter::agentScreen(agent->state, agent->client, L10n::t),
                    .dot = isPaused ? Theme::soft : Theme::primary,
                    .buttons = {{title, control}},
                    .maxTextWidth = 360},
                   {.side = Placement::Side::left, .top = 10});
}

} // namespace tolvi
