#include "TolviLinux/Application/DesktopAccessibility.h"

#include "TolviLinux/Apps/AppAliases.h"
#include "TolviLinux/X11/XWindow.h"

#include <set>

namespace tolvi {
namespace {

constexpr Seconds messageTimeout = 250ms;
/// A browser joins the accessibility bus some time after its first window shows.
constexpr Seconds startingTime = 10s;
const BusObject status{"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status"};

} // namespace

void DesktopAccessibility::switchOn() {
    // The toolkits' switch. The screen reader's, beside it, would make some desktops start speaking.
    if (session_.property(status, "IsEnabled", messageTimeout).boolean() == true) return;
    session_.send({status.service, status.path, "org.freedesktop.DBus.Properties"}, "Set", "ssv",
                  {"org.a11y.Status", "IsEnabled", BusMessage::variant("b", true)});
}

std::vector<std::string> DesktopAccessibility::silentBrowsers() {
    std::map<std::int32_t, std::string> browsers;
    for (const XWindow& window : XWindow::clients(x_)) {
        if (!window.isOrdinary() || window.pid == 0 || browsers.contains(window.pid)) continue;
        const AppIdentity identity = identities_.of(window);
        if (AppAliases::tellsPrivacyInFrame(identity.id)) {
            browsers[window.pid] = identity.name.value_or(identity.id.value_or("a browser"));
        }
    }
    // Only a browser surely absent from the bus is silent: one that the bus could not place may well tell.
    std::set<std::int32_t> telling;
    if (!browsers.empty()) {
        std::vector<Pid> pids;
        for (const auto& entry : browsers) pids.push_back(entry.first);
        for (const auto& [pid, app] : apps_.appsOf(pids, messageTimeout)) {
            if (app.presence != Presence::absent) telling.insert(pid);
        }
    }
    const Seconds now = Clock::uptime();
    std::erase_if(silentSince_,
                  [&](const auto& entry) { return !browsers.contains(entry.first) || telling.contains(entry.first); });
    std::set<std::string> names;
    for (const auto& [pid, name] : browsers) {
        if (telling.contains(pid)) continue;
        const Seconds since = silentSince_.try_emplace(pid, now).first->second;
        if (now - since >= startingTime) names.insert(name);
    }
    return {names.begin(), names.end()};
}

} // namespace tolvi
