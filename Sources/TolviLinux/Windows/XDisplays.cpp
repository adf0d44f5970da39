#include "TolviLinux/Windows/XDisplays.h"

#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XProperty.h"

#include <xcb/randr.h>

namespace tolvi {
namespace {

/// By the kind of connector, with which an output's name begins.
bool isBuiltin(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

/// One rectangle for all monitors; empty when the window manager gives none.
Rect workArea(const XProperty& workspaceNumber, const XProperty& areas) {
    const std::size_t workspace = workspaceNumber.number().value_or(0);
    if (areas.numbers().size() / 4 <= workspace) return {};
    const auto value = [&](std::size_t index) { return static_cast<double>(areas.numbers()[4 * workspace + index]); };
    return {value(0), value(1), value(2), value(3)};
}

} // namespace

std::vector<Display> XDisplays::list() {
    // Asked together: each round trip waits its turn behind other clients' requests.
    xcb_prefetch_extension_data(x_.get(), &xcb_randr_id);
    const std::array<std::string_view, 2> names{"_NET_CURRENT_DESKTOP", "_NET_WORKAREA"};
    const std::vector<xcb_atom_t> atoms = x_.atoms(names);
    const XProperty::Request workspace = XProperty::request(x_, x_.root(), atoms[0]);
    const XProperty::Request areas = XProperty::request(x_, x_.root(), atoms[1]);
    const std::vector<XMonitor> monitors = XMonitor::readAll(x_);
    std::vector<xcb_get_atom_name_cookie_t> nameRequests;
    for (const XMonitor& monitor : monitors) nameRequests.push_back(xcb_get_atom_name(x_.get(), monitor.name));
    const Rect allowed = workArea(XProperty(x_, workspace), XProperty(x_, areas));
    std::vector<Display> displays;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const XMonitor& monitor = monitors[i];
        const Point origin{monitors.front().frame.x, monitors.front().frame.y};
        const Rect work = monitor.frame.intersects(allowed) ? monitor.frame.intersection(allowed) : monitor.frame;
        const auto reply = x_.reply(xcb_get_atom_name_reply, nameRequests[i]);
        const std::string name = reply ? std::string(xcb_get_atom_name_name(reply.get()), reply->name_len) : "";
        displays.push_back({.id = monitor.name,
                            .name = name,
                            .frame = relativeTo(origin, monitor.frame),
                            .work = relativeTo(origin, work),
                            .isBuiltin = isBuiltin(name)});
    }
    return displays;
}

} // namespace tolvi
