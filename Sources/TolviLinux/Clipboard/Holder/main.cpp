// TolviClipboardHolder text|<MIME type>: offers its standard input as the clipboard, and text also as the primary
// selection, which the middle button pastes. It ends with 0 once it owns them, and a child stays until they are taken.

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Collections.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviPlatform/Clipboard.h"

#include <array>
#include <cstring>

#include <unistd.h>

namespace tolvi {
namespace {

class Holder {
public:
    Holder(std::string_view format, std::string content) : content_(std::move(content)) {
        const bool isText = format == "text";
        targets_ = {x_.atom("TARGETS"), x_.atom(isText ? "UTF8_STRING" : format)};
        selections_ = {x_.atom("CLIPBOARD")};
        if (!isText) return;
        targets_.push_back(x_.atom("text/plain;charset=utf-8"));
        selections_.push_back(XCB_ATOM_PRIMARY);
    }

    bool acquire() {
        const xcb_window_t window = x_.makeHiddenWindow();
        return std::ranges::all_of(selections_, [&](xcb_atom_t selection) {
            return x_.succeeded(xcb_set_selection_owner_checked(x_.get(), window, selection, XCB_CURRENT_TIME));
        });
    }

    void serve() {
        x_.awaitEvent(Deadline::never(), [this](const xcb_generic_event_t& event) {
            if (const auto* request = eventAs<xcb_selection_request_event_t>(event, XCB_SELECTION_REQUEST))
                answer(*request);
            if (const auto* lost = eventAs<xcb_selection_clear_event_t>(event, XCB_SELECTION_CLEAR))
                std::erase(selections_, lost->selection);
            return selections_.empty();
        });
    }

private:
    void answer(const xcb_selection_request_event_t& request) {
        // Old clients name no property.
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        const auto store = [&](xcb_atom_t type, std::uint8_t bits, const auto& items) {
            return x_.succeeded(xcb_change_property_checked(x_.get(), XCB_PROP_MODE_REPLACE, request.requestor,
                                                            property, type, bits,
                                                            static_cast<std::uint32_t>(items.size()), items.data()));
        };
        const bool isStored = request.target == targets_.front()
                                  ? store(XCB_ATOM_ATOM, 32, targets_)
                                  : contains(targets_, request.target) && store(request.target, 8, content_);

        const xcb_selection_notify_event_t notice{.response_type = XCB_SELECTION_NOTIFY,
                                                  .time = request.time,
                                                  .requestor = request.requestor,
                                                  .selection = request.selection,
                                                  .target = request.target,
                                                  .property = isStored ? property : xcb_atom_t{XCB_ATOM_NONE}};
        std::array<char, 32> wire{}; // Every event has this size.
        std::memcpy(wire.data(), &notice, sizeof notice);
        xcb_send_event(x_.get(), false, request.requestor, XCB_EVENT_MASK_NO_EVENT, wire.data());
    }

    XConnection x_;
    std::string content_;
    std::vector<xcb_atom_t> targets_;
    std::vector<xcb_atom_t> selections_;
};

} // namespace
} // namespace tolvi

int main(int argc, char** argv) {
    using namespace tolvi;
    auto content = readToEnd(standardInput, Clipboard::maxBytes);
    if (argc != 2 || !content) return 2;
    Holder holder(argv[1], std::move(*content));
    if (!holder.acquire()) return 1;
    // No destructor may close the connection that the child goes on with.
    if (const pid_t child = fork(); child != 0) std::_Exit(child > 0 ? 0 : 1);
    holder.serve();
}
