#include "TolviHostKit/Notices/HostEventRoutes.h"

namespace tolvi {
namespace {

using E = HostEvent;

HostEventRoutes::Handler ownerOf(const HostEvent& event, const HostEventRoutes& routes) {
    if (event.is<E::MicConsent, E::MicStarted, E::MicStopped, E::MicDriver>()) return routes.onMic;
    if (event.is<E::CameraConsent, E::CameraStarted, E::CameraStopped, E::CameraDriver>()) return routes.onCamera;
    if (event.is<E::TermState, E::TermApproval, E::TermApprovalEnded, E::PermissionHelp>()) return routes.onTerminal;
    if (event.is<E::RemotePairConsent, E::RemotePairEnded>()) return routes.onRemotePair;
    if (event.is<E::AgentScreen>()) return routes.onAgentScreen;
    if (event.is<E::UpdateInstall>()) return routes.onUpdate;
    return {};
}

} // namespace

void HostEventRoutes::route(const HostEvent& event) const {
    if (const Handler owner = ownerOf(event, *this)) owner(event);
    if (event.isSilent() || !noticesEnabled()) return;

    if (event.is<E::UpdateAvailable, E::UpdateReady, E::UpdateInstalled>()) {
        if (onUpdate) onUpdate(event);
    } else if (const auto* drop = event.as<E::DropReceived>()) {
        if (showDrop) showDrop(HUDFormatter::message(event, translate), *drop);
    } else if (showPill) {
        showPill(HUDFormatter::message(event, translate));
    }
}

} // namespace tolvi
