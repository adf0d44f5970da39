#pragma once

#include "TolviBase/System/Clock.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace tolvi {

struct XFree {
    void operator()(void* memory) const { std::free(memory); }
};

/// A reply, an event or an error.
template <class T>
using XOwned = std::unique_ptr<T, XFree>;

class XConnection;

/// Paces a batch of many requests: they go in rounds, each taken in by the server before the next, and no reply is read
/// before the last. The server writes a reply at once, with a system call of its own, when its client has read all
/// before it; replies left unread wait in its buffer and go out together. Read as they came, 13,000 requests about
/// 1,000 windows took the server 40 ms; paced, 6.
class XBatch {
public:
    explicit XBatch(XConnection& x) : x_(x) {}

    /// After sending `requests` more.
    void sent(std::size_t requests);
    /// Before reading the first reply.
    void finish();

private:
    /// Of the largest requests, these fill an eighth of what a socket holds, so that sending never waits.
    static constexpr std::size_t round = 1024;

    XConnection& x_;
    std::size_t sent_ = 0;
    std::size_t unpaced_ = 0;
};

/// One connection to the X server, opened on first use. A port that reads events has one to itself.
///
/// Without a display, or once the server has gone, requests are harmless and every reply is null. Only an extension's
/// requests need `has()` first.
///
/// Nothing here waits for the server for good. A server that stays silent for `silenceLimit` while it is waited for,
/// in the handshake or for a reply, is taken for gone, and so is one that cannot be reached in that time, its host's
/// name unanswered or its port silent: every connection of the process to that display is cut, and later ones fail at
/// once. So a stopped server costs a process one such wait, however many questions follow.
class XConnection {
public:
    /// Far beyond what a healthy server takes, even a busy one, and short enough that every way out of a stream is
    /// over within its 2 s.
    static constexpr Seconds silenceLimit = 1200ms;

    XConnection() = default;
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    ~XConnection();

    xcb_connection_t* get();
    bool isOpen();
    bool has(xcb_extension_t& wanted) { return extension(wanted).present != 0; }
    /// All zero when the server lacks it.
    const xcb_query_extension_reply_t& extension(xcb_extension_t& wanted);

    /// All zero without a display.
    const xcb_screen_t& screen();
    xcb_window_t root() { return screen().root; }
    xcb_atom_t atom(std::string_view name);
    /// In one round trip for all those it does not know yet.
    std::vector<xcb_atom_t> atoms(std::span<const std::string_view> names);

    /// Waits for a request's reply; null on an error. Send many requests before waiting for the first.
    ///
    ///     auto geometry = x.reply(xcb_get_geometry_reply, xcb_get_geometry(x.get(), window));
    ///
    /// The reply function names the type; the wait is this connection's own, which xcb's would not bound.
    template <class Reply, class Cookie>
    XOwned<Reply> reply(Reply* (*)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        return XOwned<Reply>(static_cast<Reply*>(awaitReply(cookie.sequence)));
    }

    /// Waits for a `_checked` request.
    [[nodiscard]] bool succeeded(xcb_void_cookie_t cookie);
    /// Waits until the server has carried out all that was sent. False when it has gone.
    bool sync();
    /// Sends all that was asked and waits, for a while at most, until the server has taken it in and, `andAnswers`,
    /// until it has written all the replies that it can. Reads none. Returns at once where waiting does not pay.
    void awaitIntake(bool andAnswers);
    /// Whether waiting for the server's intake gathers its replies: only over a local socket, where the socket's
    /// queue is what the server has not read yet, and never under our own grab, which every wait would lengthen.
    bool paces();

    /// Reads events until one is accepted. False when the deadline passes or the server goes first.
    bool awaitEvent(Deadline deadline, const std::function<bool(const xcb_generic_event_t&)>& accept);
    /// A window that is never shown, to own things and receive events.
    xcb_window_t makeHiddenWindow(std::uint32_t eventMask = XCB_EVENT_MASK_NO_EVENT);

    struct Server;

private:
    friend class XServerGrab;

    void open();
    /// The reply, or null on an error, when the server has gone, or once it has been silent for too long.
    void* awaitReply(unsigned sequence);
    /// Wakes every wait on the connection, and ends it.
    void cut();

    std::once_flag opened_;
    xcb_connection_t* connection_ = nullptr;
    /// Our own descriptor of xcb's socket, which stays valid while xcb closes its copy, so that a cut never hits
    /// another file.
    int socket_ = -1;
    Server* server_ = nullptr;
    std::mutex extensionsMutex_;
    std::map<const xcb_extension_t*, xcb_query_extension_reply_t> extensions_;
    xcb_screen_t screen_{};
    bool isLocal_ = false;
    std::atomic<int> grabs_{0};
    std::mutex atomsMutex_;
    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
};

/// The event as the type that `code` stands for, or null when it is another. Events sent by clients count.
template <class Event>
const Event* eventAs(const xcb_generic_event_t& event, int code) {
    return (event.response_type & 0x7F) == code ? reinterpret_cast<const Event*>(&event) : nullptr;
}

} // namespace tolvi
