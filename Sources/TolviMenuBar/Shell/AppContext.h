#pragma once

#include "TolviMenuBar/Host/HostProcess.h"
#include "TolviMenuBar/Notices/HUDController.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviMenuBar/Shell/AppBundle.h"
#include "TolviMenuBar/Shell/Settings.h"
#include "TolviPlatform/Application/ApplicationPlatform.h"

namespace tolvi {

/// What the application's controllers share. It outlives them all.
struct AppContext {
    ApplicationPlatform& platform;
    HostProcess& host;
    AppBundle bundle;
    /// On one of `StudioLink::screens`, or on its default screen for the empty text.
    std::function<void(std::string_view screen)> openStudio;
    /// Through the orderly shutdown, once control is back in the event loop.
    std::function<void()> quit;

    Settings settings{platform.preferences()};
    Alerts alerts{platform.windowServices()};
    HUDController hud{settings, platform.desktopPreferences()};

    /// Unless the host answers 200, a notice says `failure`. An absent request says nothing.
    void sendOrWarn(const std::optional<HostRequest>& request, const std::string& failure) {
        if (!request) return;
        host.send(request, &hud, [this, failure](const HostReply& reply) {
            if (reply.status != HostReply::ok) hud.warn(failure);
        });
    }
};

} // namespace tolvi
