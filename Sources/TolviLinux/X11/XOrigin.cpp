#include "TolviLinux/X11/XOrigin.h"

#include <xcb/randr.h>

namespace tolvi {

Point desktopOrigin(XConnection& x) {
    if (!x.has(xcb_randr_id)) return {};
    const auto monitors = x.reply(xcb_randr_get_monitors_reply, xcb_randr_get_monitors(x.get(), x.root(), true));
    if (!monitors || monitors->nMonitors == 0) return {};
    // The server lists the primary monitor first.
    const xcb_randr_monitor_info_t* first = xcb_randr_get_monitors_monitors_iterator(monitors.get()).data;
    return {static_cast<double>(first->x), static_cast<double>(first->y)};
}

} // namespace tolvi
