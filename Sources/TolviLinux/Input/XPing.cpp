#include "TolviLinux/Input/XPing.h"

#include "TolviLinux/X11/XProperty.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <algorithm>
#include <optional>

namespace tolvi {
namespace {

constexpr Seconds answerTimeout = 2s;
/// For a client that cannot be asked.
constexpr Seconds blindWait = 50ms;
/// How often the wait looks for a cut.
constexpr Seconds cutLatency = 20ms;
/// After a cut: the keys sent are in the app's queue, and an app that answers at all still gets them on the map that
/// they were sent for.
constexpr Seconds cutGrace = 250ms;

} // namespace

void awaitActiveWindow(const std::atomic<bool>& isCut) {
    // A connection of its own: the answer goes to whoever watches the root window, with much else.
    XConnection x;
    const auto window = XWindowManager(x).activeWindow();
    if (!window || !XProperty(x, *window, "WM_PROTOCOLS").has(x.atom("_NET_WM_PING"))) return sleepFor(blindWait);

    // GTK addresses it to the second of these, Qt to the first.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
    const xcb_client_message_event_t ping{.response_type = XCB_CLIENT_MESSAGE,
                                          .format = 32,
                                          .window = *window,
                                          .type = x.atom("WM_PROTOCOLS"),
                                          .data = {.data32 = {x.atom("_NET_WM_PING"), XCB_CURRENT_TIME, *window}}};
    if (!x.succeeded(xcb_send_event_checked(x.get(), false, *window, XCB_EVENT_MASK_NO_EVENT,
                                            reinterpret_cast<const char*>(&ping))))
        return;

    const auto isAnswer = [&](const xcb_generic_event_t& event) {
        const auto* answer = eventAs<xcb_client_message_event_t>(event, XCB_CLIENT_MESSAGE);
        return answer && answer->type == ping.type &&
               std::equal(ping.data.data32, ping.data.data32 + 3, answer->data.data32);
    };
    std::optional<Deadline> grace;
    for (const Deadline deadline(answerTimeout); !deadline.hasPassed() && x.isOpen();) {
        if (isCut && !grace) grace.emplace(cutGrace);
        if (grace && grace->hasPassed()) return;
        if (x.awaitEvent(Deadline(std::min(cutLatency, deadline.remaining())), isAnswer)) return;
    }
}

} // namespace tolvi
