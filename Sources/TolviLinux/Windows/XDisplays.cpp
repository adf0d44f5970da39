#include "TolviLinux/Windows/XDisplays.h"

#include "TolviLinux/X11/XMonitor.h"
#include "TolviLinux/X11/XProperty.h"

namespace tolvi {
namespace {

std::string nameOf(XConnection& x, xcb_atom_t atom) {
    const auto reply = x.reply(xcb_get_atom_name_reply, xcb_get_atom_name(x.get(), atom));
    return reply ? std::string(xcb_get_atom_name_name(reply.get()), reply->name_len) : std::string();
}

/// By the kind of connector, with which an output's name begins.
bool isBuiltin(std::string_view name) {
    return name.starts_with("eDP") || name.starts_with("LVDS") || name.starts_with("DSI");
}

/// One rectangle for all monitors; empty when the window manager gives none.
Rect workArea(XConnection& x) {
    const std::size_t workspace = XProperty(x, x.root(), "_NET_CURRENT_DESKTOP").number().value_or(0);
    const XProperty areas(x, x.root(), "_NET_WORKAREA");
    if (areas.numbers().size() / 4 <= workspace) return {};
    const auto value = [&](std::size_t index) { return static_cast<double>(areas.numbers()[4 * workspace + index]); };
    return {value(0), value(1), value(2), value(3)};
}

} // namespace

std::vector<Display> XDisplays::list() {
    const std::vector<XMonitor> monitors = XMonitor::readAll(x_);
    const Rect allowed = workArea(x_);
    std::vector<Display> displays;
    for (const XMonitor& monitor : monitors) {
        const Point origin{monitors.front().frame.x, monitors.front().frame.y};
        const Rect work = monitor.frame.intersects(allowed) ? monitor.frame.intersection(allowed) : monitor.frame;
        const std::string name = nameOf(x_, monitor.name);
        displays.push_back({.id = monitor.name,
                            .name = name,
                            .frame = relativeTo(origin, monitor.frame),
                            .work = relativeTo(origin, work),
                            .isBuiltin = isBuiltin(name)});
    }
    return displays;
}

} // namespace tolvi
