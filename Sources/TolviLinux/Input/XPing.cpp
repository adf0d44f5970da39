#include "TolviLinux/Input/XPing.h"

#include "TolviLinux/X11/XProperty.h"
#include "TolviLinux/X11/XWindowManager.h"

namespace tolvi {
namespace {

constexpr Seconds answerTimeout = 2s;
/// For a client that cannot be asked.
constexpr Seconds blindWait = 50ms;

} // namespace

void awaitActiveWindow() {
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

    x.awaitEvent(Deadline(answerTimeout), [&](const xcb_generic_event_t& event) {
        const auto* answer = eventAs<xcb_client_message_event_t>(event, XCB_CLIENT_MESSAGE);
        return answer && answer->type == ping.type &&
               std::equal(ping.data.data32, ping.data.data32 + 3, answer->data.data32);
    });
}

} // namespace tolvi
