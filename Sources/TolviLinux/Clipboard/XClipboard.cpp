#include "TolviLinux/Clipboard/XClipboard.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/X11/XEventThread.h"

#include <cstring>

#include <xcb/xfixes.h>

namespace tolvi {
namespace {

constexpr Seconds transferTimeout = 5s;

/// Asks the clipboard's owner for its content in one form or another.
class Transfer {
public:
    Transfer() : window_(x_.makeHiddenWindow(XCB_EVENT_MASK_PROPERTY_CHANGE)) {}

    std::optional<std::string> fetch(std::string_view target) {
        xcb_convert_selection(x_.get(), window_, x_.atom("CLIPBOARD"), x_.atom(target), property(), XCB_CURRENT_TIME);
        bool isGranted = false;
        x_.awaitEvent(deadline_, [&](const xcb_generic_event_t& event) {
            const auto* answer = eventAs<xcb_selection_notify_event_t>(event, XCB_SELECTION_NOTIFY);
            isGranted = answer && answer->property != XCB_ATOM_NONE;
            return answer != nullptr;
        });
        const auto piece = isGranted ? take() : std::nullopt;
        if (!piece) return std::nullopt;
        return piece->type == x_.atom("INCR") ? fetchInPieces() : piece->bytes;
    }

    bool lists(std::string_view targets, std::string_view target) {
        const xcb_atom_t wanted = x_.atom(target);
        for (; targets.size() >= sizeof wanted; targets.remove_prefix(sizeof wanted)) {
            if (std::memcmp(targets.data(), &wanted, sizeof wanted) == 0) return true;
        }
        return false;
    }

private:
    struct Piece {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::string bytes;
    };

    xcb_atom_t property() { return x_.atom("_TOLVI_SELECTION"); }

    /// Deleting the property asks the owner for the next piece.
    std::optional<Piece> take() {
        const auto value = x_.reply(xcb_get_property_reply, xcb_get_property(x_.get(), true, window_, property(),
                                                                             XCB_ATOM_ANY, 0, Clipboard::maxBytes / 4));
        if (!value || value->bytes_after > 0) return std::nullopt;
        return Piece{value->type, std::string(static_cast<const char*>(xcb_get_property_value(value.get())),
                                              xcb_get_property_value_length(value.get()))};
    }

    std::optional<std::string> fetchInPieces() {
        const auto isNewPiece = [](const xcb_generic_event_t& event) {
            const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY);
            return change && change->state == XCB_PROPERTY_NEW_VALUE;
        };
        for (std::string content; content.size() <= Clipboard::maxBytes && x_.awaitEvent(deadline_, isNewPiece);) {
            const auto piece = take();
            if (!piece) break;
            if (piece->bytes.empty()) return content;
            content += piece->bytes;
        }
        return std::nullopt;
    }

    XConnection x_;
    xcb_window_t window_;
    Deadline deadline_{transferTimeout};
};

} // namespace

Clipboard::Content XClipboard::read() {
    Transfer transfer;
    const std::string targets = transfer.fetch("TARGETS").value_or("");
    for (const char* marker : {"x-kde-passwordManagerHint", "org.nspasteboard.ConcealedType"}) {
        if (transfer.lists(targets, marker)) return {.isConcealed = true};
    }
    if (!transfer.lists(targets, "UTF8_STRING")) return {};
    const auto text = transfer.fetch("UTF8_STRING");
    return text ? Content{Text::repaired(*text)} : Content{};
}

bool XClipboard::write(Format format, std::string_view bytes) {
    const Command holder{.words = {ThisProcess::executable().parent_path() / "TolviClipboardHolder",
                                   format == Format::png ? "image/png" : "text"},
                         .folder = "/",
                         .ownSession = true};
    const auto result = ChildProcess::run(holder, Deadline(transferTimeout), bytes);
    return result && result->status == 0;
}

Subscription XClipboard::watch(std::function<void()> changed) {
    auto thread = std::make_shared<XEventThread>("io.tolvi.clipboard");
    XConnection& x = thread->connection();
    if (!x.has(xcb_xfixes_id) || !x.reply(xcb_xfixes_query_version_reply, xcb_xfixes_query_version(x.get(), 5, 0)))
        return {};
    xcb_xfixes_select_selection_input(x.get(), x.root(), x.atom("CLIPBOARD"),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    x.sync();
    const int code = x.extension(xcb_xfixes_id).first_event + XCB_XFIXES_SELECTION_NOTIFY;
    thread->start([code, changed = std::move(changed)](const xcb_generic_event_t& event) {
        if (eventAs<xcb_xfixes_selection_notify_event_t>(event, code)) changed();
    });
    return thread;
}

} // namespace tolvi
