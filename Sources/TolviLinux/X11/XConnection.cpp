#include "TolviLinux/X11/XConnection.h"

#include "TolviBase/System/FileDescriptor.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace tolvi {
namespace {

/// A server that takes longer is held by another client, and its replies come when they come.
constexpr Seconds intakeWait = 50ms;
/// The server reads a few kilobytes at a time, and answers those in less.
constexpr Seconds answersWait = 1ms;
constexpr Seconds intakePoll = 100us;

} // namespace

void XBatch::sent(std::size_t requests) {
    sent_ += requests;
    unpaced_ += requests;
    if (unpaced_ < round) return;
    x_.awaitIntake(false);
    unpaced_ = 0;
}

void XBatch::finish() {
    // A few replies cost the server less than the wait costs the client.
    if (sent_ >= round / 4) x_.awaitIntake(true);
    sent_ = unpaced_ = 0;
}

XConnection::~XConnection() {
    xcb_disconnect(connection_);
}

xcb_connection_t* XConnection::get() {
    std::call_once(opened_, [this] {
        // Connecting reads the X authority file's name into a static buffer of libXau, so connections of several
        // threads open one at a time.
        static std::mutex connecting;
        int number = 0;
        {
            const std::scoped_lock lock(connecting);
            connection_ = xcb_connect(nullptr, &number);
        }
        if (xcb_connection_has_error(connection_) != 0) return;
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        isLocal_ =
            getsockname(xcb_get_file_descriptor(connection_), reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
            address.ss_family == AF_UNIX;
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (; number > 0; --number) xcb_screen_next(&screens);
        screen_ = *screens.data;
    });
    return connection_;
}

bool XConnection::has(xcb_extension_t& extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(get(), &extension);
    return data && data->present;
}

const xcb_screen_t& XConnection::screen() {
    get();
    return screen_;
}

xcb_atom_t XConnection::atom(std::string_view name) {
    const std::scoped_lock lock(atomsMutex_);
    if (const auto known = atoms_.find(name); known != atoms_.end()) return known->second;
    const auto interned = reply(xcb_intern_atom_reply,
                                xcb_intern_atom(get(), false, static_cast<std::uint16_t>(name.size()), name.data()));
    if (!interned) return XCB_ATOM_NONE;
    return atoms_.emplace(name, interned->atom).first->second;
}

std::vector<xcb_atom_t> XConnection::atoms(std::span<const std::string_view> names) {
    const std::scoped_lock lock(atomsMutex_);
    std::vector<std::pair<std::string_view, xcb_intern_atom_cookie_t>> asked;
    for (const std::string_view name : names) {
        if (!atoms_.contains(name))
            asked.emplace_back(name,
                               xcb_intern_atom(get(), false, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    for (const auto& [name, cookie] : asked) {
        if (const auto interned = reply(xcb_intern_atom_reply, cookie)) atoms_.emplace(name, interned->atom);
    }
    std::vector<xcb_atom_t> result;
    result.reserve(names.size());
    for (const std::string_view name : names) {
        const auto known = atoms_.find(name);
        result.push_back(known == atoms_.end() ? xcb_atom_t{XCB_ATOM_NONE} : known->second);
    }
    return result;
}

bool XConnection::succeeded(xcb_void_cookie_t cookie) {
    const XOwned<xcb_generic_error_t> error(xcb_request_check(get(), cookie));
    return !error && isOpen();
}

bool XConnection::sync() {
    return reply(xcb_get_input_focus_reply, xcb_get_input_focus(get())) != nullptr;
}

bool XConnection::paces() {
    get();
    return isLocal_ && grabs_.load() == 0;
}

void XConnection::awaitIntake(bool andAnswers) {
    xcb_flush(get());
    // Over TCP the socket's queue holds what the peer has not acknowledged, so each wait costs a round trip.
    if (!paces()) return;
    const int socket = xcb_get_file_descriptor(get());
    const auto isWaiting = [&](unsigned long question, int& bytes, const Deadline& deadline) {
        return ioctl(socket, question, &bytes) == 0 && !deadline.hasPassed();
    };
    // The server reads the requests first, and answers them after.
    const Deadline intake(intakeWait);
    for (int unread = 0; isWaiting(SIOCOUTQ, unread, intake) && unread > 0;) sleepFor(intakePoll);
    if (!andAnswers) return;
    // It has answered all that it holds, or all that fits, once no more come.
    const Deadline answers(answersWait);
    for (int before = -1, answered = 0; isWaiting(SIOCINQ, answered, answers) && answered != before;
         before = answered) {
        sleepFor(intakePoll);
    }
}

bool XConnection::awaitEvent(Deadline deadline, const std::function<bool(const xcb_generic_event_t&)>& accept) {
    while (true) {
        xcb_flush(get());
        if (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(get())}) {
            if (accept(*event)) return true;
        } else if (!isOpen() || !waitReadable(xcb_get_file_descriptor(get()), deadline)) {
            return false;
        }
        if (deadline.hasPassed()) return false;
    }
}

xcb_window_t XConnection::makeHiddenWindow(std::uint32_t eventMask) {
    const xcb_window_t window = xcb_generate_id(get());
    xcb_create_window(get(), XCB_COPY_FROM_PARENT, window, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    return window;
}

} // namespace tolvi
