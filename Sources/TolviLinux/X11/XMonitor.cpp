#include "TolviLinux/X11/XMonitor.h"

#include <algorithm>

#include <xcb/randr.h>

namespace tolvi {
namespace {

std::vector<XMonitor> randrMonitors(XConnection& x) {
    if (!x.has(xcb_randr_id)) return {};
    const auto reply = x.reply(xcb_randr_get_monitors_reply, xcb_randr_get_monitors(x.get(), x.root(), true));
    if (!reply) return {};
    std::vector<XMonitor> monitors;
    bool hasLeader = false;
    for (auto at = xcb_randr_get_monitors_monitors_iterator(reply.get()); at.rem > 0;
         xcb_randr_monitor_info_next(&at)) {
        monitors.push_back({at.data->name, rectOf(*at.data)});
        // The server lists monitors that clients added before real ones, and a real one is the better stand-in
        // when none is marked primary.
        const bool isFirstReal = at.data->automatic && !hasLeader;
        if (at.data->primary || isFirstReal) {
            std::rotate(monitors.begin(), monitors.end() - 1, monitors.end());
            hasLeader = true;
        }
    }
    return monitors;
}

} // namespace

std::vector<XMonitor> XMonitor::readAll(XConnection& x) {
    if (auto monitors = randrMonitors(x); !monitors.empty()) return monitors;
    const auto root = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), x.root()));
    if (!root) return {};
    return {{x.atom("Screen"), rectOf(*root)}};
}

} // namespace tolvi
