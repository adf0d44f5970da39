#include "TolviLinux/X11/XConnection.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <set>
#include <system_error>
#include <thread>

#include <X11/Xauth.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcbext.h>

namespace tolvi {

/// What the process knows of one display. Connections share it, so that one that finds the server gone spares the
/// others their wait.
struct XConnection::Server {
    std::atomic<bool> isGone = false;
};

namespace {

/// A server that takes longer is held by another client, and its replies come when they come.
constexpr Seconds intakeWait = 50ms;
/// The server reads a few kilobytes at a time, and answers those in less.
constexpr Seconds answersWait = 1ms;
constexpr Seconds intakePoll = 100us;
/// A wait looks this often whether another connection found the server gone, and whether another thread read its
/// reply off the socket meanwhile.
constexpr int waitSliceMs = 2;
constexpr int firstTcpPort = 6000;

/// Never freed: connections of every thread point into it until the process ends.
XConnection::Server& serverNamed(const std::string& display) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<XConnection::Server>, std::less<>> servers;
    const std::scoped_lock lock(mutex);
    auto& server = servers[display];
    if (!server) server = std::make_unique<XConnection::Server>();
    return *server;
}

/// Waits until a non-blocking connect has ended; a descriptor, or -1.
int finishConnect(int socket, int started, Deadline deadline) {
    pollfd writable{socket, POLLOUT, 0};
    const auto wait = [&] {
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(deadline.remaining()).count();
        return poll(&writable, 1, static_cast<int>(milliseconds)) > 0;
    };
    if (started != 0 && errno == EINPROGRESS && wait()) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) started = 0;
    }
    if (started == 0) return socket;
    close(socket);
    return -1;
}

/// The server's own socket, first in the abstract namespace, where X servers listen besides the file.
int connectLocal(int display, Deadline deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    for (const bool isAbstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (isAbstract ? 1 : 0), path.data(), path.size());
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (isAbstract ? 1 : 0));
        while (true) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (socket < 0) return -1;
            if (connect(socket, reinterpret_cast<const sockaddr*>(&address), size) == 0) return socket;
            const int error = errno;
            close(socket);
            // A full backlog: the server has not accepted those before us yet.
            if (error != EAGAIN || deadline.hasPassed()) break;
            sleepFor(1ms);
        }
    }
    return -1;
}

/// The addresses of a host, or null when it has none or the deadline passed first. A resolver that does not answer
/// holds a lookup for its own timeouts, many seconds, so a name is looked up on a thread of its own that the caller
/// stops waiting for at its deadline. The thread owns its share of the lookup, and frees it when the resolver gives up.
std::shared_ptr<const addrinfo> findAddresses(const std::string& host, const std::string& port, Deadline deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* numeric = nullptr;
    // An address needs no resolver.
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &numeric) == 0) return {numeric, freeaddrinfo};
    hints.ai_flags = 0;
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool isDone = false;
        addrinfo* found = nullptr;
        ~Lookup() {
            if (found) freeaddrinfo(found);
        }
    };
    const auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, host, port, hints] {
            addrinfo* found = nullptr;
            if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) found = nullptr;
            const std::scoped_lock lock(lookup->mutex);
            lookup->found = found;
            lookup->isDone = true;
            lookup->done.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, deadline.remaining(), [&] { return lookup->isDone; }) || !lookup->found) {
        return nullptr;
    }
    return {lookup, lookup->found};
}

int connectTcp(const std::string& host, int display, Deadline deadline) {
    const auto found = findAddresses(host, std::to_string(firstTcpPort + display), deadline);
    int result = -1;
    for (const addrinfo* address = found.get(); address && result < 0 && !deadline.hasPassed();
         address = address->ai_next) {
        const int socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) continue;
        result = finishConnect(socket, connect(socket, address->ai_addr, address->ai_addrlen), deadline);
    }
    if (result >= 0) {
        const int yes = 1;
        setsockopt(result, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    return result;
}

/// The cookie that the X authority file holds for the server at the other end, looked up as xcb would: by the host's
/// name for a local peer, else by the peer's address.
struct Cookie {
    Xauth* entry = nullptr;
    ~Cookie() {
        if (entry) XauDisposeAuth(entry);
    }
};

void findCookie(int socket, int display, Cookie& cookie) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) peer.ss_family = AF_UNIX;
    unsigned short family = FamilyLocal;
    std::string address;
    if (peer.ss_family == AF_INET) {
        const auto& inet = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        if (inet.s_addr != htonl(INADDR_LOOPBACK)) {
            family = XCB_FAMILY_INTERNET;
            address.assign(reinterpret_cast<const char*>(&inet), sizeof inet);
        }
    } else if (peer.ss_family == AF_INET6) {
        const auto& inet6 = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&inet6)) {
            const auto* bytes = reinterpret_cast<const char*>(&inet6) + 12;
            if (std::memcmp(bytes, "\x7f\0\0\x01", 4) != 0) {
                family = XCB_FAMILY_INTERNET;
                address.assign(bytes, 4);
            }
        } else if (!IN6_IS_ADDR_LOOPBACK(&inet6)) {
            family = XCB_FAMILY_INTERNET_6;
            address.assign(reinterpret_cast<const char*>(&inet6), sizeof inet6);
        }
    }
    if (family == FamilyLocal) {
        std::array<char, 256> name{};
        if (gethostname(name.data(), name.size() - 1) != 0) return;
        address = name.data();
    }
    const std::string number = std::to_string(display);
    char kind[] = "MIT-MAGIC-COOKIE-1";
    char* kinds[] = {kind};
    int kindLengths[] = {static_cast<int>(std::strlen(kind))};
    // libXau keeps the authority file's name in a static buffer, so lookups of several threads go one at a time.
    static std::mutex looking;
    const std::scoped_lock lock(looking);
    cookie.entry =
        XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                             static_cast<unsigned short>(number.size()), number.data(), 1, kinds, kindLengths);
}

/// Ends handshakes that outlast their deadline, by shutting the socket that they wait on. One thread serves the
/// process, so that a connection costs no thread of its own.
class HandshakeWatch {
public:
    static HandshakeWatch& shared() {
        // Never destroyed: connections of other threads may still be opened while the process ends.
        static auto* const watch = new HandshakeWatch;
        return *watch;
    }

    void add(int socket, Deadline deadline) {
        {
            const std::scoped_lock lock(mutex_);
            watched_.emplace(socket, deadline);
            if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
        }
        changed_.notify_one();
    }

    /// True when the deadline had passed. From here on the socket is not touched.
    bool remove(int socket) {
        const std::scoped_lock lock(mutex_);
        watched_.erase(socket);
        return cut_.erase(socket) != 0;
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (watched_.empty()) {
                changed_.wait(lock);
                continue;
            }
            auto earliest =
                std::ranges::min_element(watched_, {}, [](const auto& each) { return each.second.remaining(); });
            if (earliest->second.hasPassed()) {
                shutdown(earliest->first, SHUT_RDWR);
                cut_.insert(earliest->first);
                watched_.erase(earliest);
                continue;
            }
            changed_.wait_for(lock, earliest->second.remaining());
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, Deadline> watched_;
    std::set<int> cut_;
    std::thread thread_;
};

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
    if (socket_ >= 0) close(socket_);
}

xcb_connection_t* XConnection::get() {
    std::call_once(opened_, [this] { open(); });
    return connection_;
}

void XConnection::open() {
    const char* name = std::getenv("DISPLAY");
    server_ = &serverNamed(name ? name : "");
    char* host = nullptr;
    int number = 0;
    int screen = 0;
    // xcb's own connect waits for the server with no bound, so the socket is ours, and so is the handshake's deadline.
    if (!server_->isGone && xcb_parse_display(name, &host, &number, &screen) != 0) {
        std::string_view hostName(host);
        // "unix/:0" and "tcp/host:0" name the transport.
        const std::size_t slash = hostName.rfind('/');
        const std::string_view transport = slash == std::string_view::npos ? "" : hostName.substr(0, slash);
        if (slash != std::string_view::npos) hostName.remove_prefix(slash + 1);
        const Deadline deadline(silenceLimit);
        const bool isLocal = transport == "unix" || (transport.empty() && (hostName.empty() || hostName == "unix"));
        socket_ = isLocal ? connectLocal(number, deadline) : connectTcp(std::string(hostName), number, deadline);
        // A resolver or a server that did not answer in time counts as a silent handshake does.
        if (socket_ < 0 && deadline.hasPassed()) server_->isGone = true;
    }
    std::free(host);
    const int copy = socket_ >= 0 ? fcntl(socket_, F_DUPFD_CLOEXEC, 0) : -1;
    if (copy < 0) {
        // An error connection, made without a socket.
        connection_ = xcb_connect_to_fd(-1, nullptr);
        return;
    }
    Cookie cookie;
    findCookie(socket_, number, cookie);
    xcb_auth_info_t authority{};
    if (cookie.entry) {
        authority = {cookie.entry->name_length, cookie.entry->name, cookie.entry->data_length, cookie.entry->data};
    }
    HandshakeWatch& watch = HandshakeWatch::shared();
    watch.add(socket_, Deadline(silenceLimit));
    // It owns the copy from here on, and closes it even when it fails.
    connection_ = xcb_connect_to_fd(copy, cookie.entry ? &authority : nullptr);
    if (watch.remove(socket_)) server_->isGone = true;
    if (xcb_connection_has_error(connection_) != 0) return;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    isLocal_ = getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0 && address.ss_family == AF_UNIX;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    if (screen >= screens.rem) {
        cut();
        return;
    }
    for (; screen > 0; --screen) xcb_screen_next(&screens);
    screen_ = *screens.data;
}

bool XConnection::isOpen() {
    xcb_connection_t* connection = get();
    if (server_ && server_->isGone) cut();
    return xcb_connection_has_error(connection) == 0;
}

void XConnection::cut() {
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
}

void* XConnection::awaitReply(unsigned sequence) {
    xcb_connection_t* connection = get();
    if (sequence == 0) return nullptr;
    xcb_flush(connection);
    Deadline silence(silenceLimit);
    while (true) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // True also once the connection has failed; it reads what has come without waiting for more.
        if (xcb_poll_for_reply(connection, sequence, &reply, &error) != 0) {
            std::free(error);
            return reply;
        }
        if (server_->isGone) break;
        if (silence.hasPassed()) {
            server_->isGone = true;
            break;
        }
        pollfd socket{socket_, POLLIN, 0};
        // Whatever comes, an event too, shows that the server is alive.
        if (poll(&socket, 1, waitSliceMs) > 0) silence = Deadline(silenceLimit);
    }
    cut();
    return nullptr;
}

const xcb_query_extension_reply_t& XConnection::extension(xcb_extension_t& wanted) {
    static constexpr xcb_query_extension_reply_t absent{};
    xcb_connection_t* connection = get();
    const std::scoped_lock lock(extensionsMutex_);
    if (const auto known = extensions_.find(&wanted); known != extensions_.end()) return known->second;
    // xcb would wait for the answer with no bound. Asked here, and waited for with the sync behind it, it is in when
    // xcb looks. A failure is not remembered: it stays so.
    xcb_prefetch_extension_data(connection, &wanted);
    if (!sync()) return absent;
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, &wanted);
    if (!data) return absent;
    return extensions_.emplace(&wanted, *data).first->second;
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
    // Once a later reply is in, xcb knows the request's outcome and the check does not wait; xcb would send this sync
    // itself.
    if (!sync()) return false;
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
    xcb_connection_t* connection = get();
    // No event need come, but a reply to this must: so a server that has stopped is told from a quiet one.
    unsigned probe = xcb_get_input_focus(connection).sequence;
    const Deadline silence(silenceLimit);
    const bool isAccepted = [&] {
        while (true) {
            xcb_flush(connection);
            if (probe != 0) {
                void* reply = nullptr;
                xcb_generic_error_t* error = nullptr;
                if (xcb_poll_for_reply(connection, probe, &reply, &error) != 0) {
                    std::free(reply);
                    std::free(error);
                    probe = 0;
                }
            }
            if (const XOwned<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
                if (accept(*event)) return true;
                if (deadline.hasPassed()) return false;
                continue;
            }
            if (probe != 0 && (silence.hasPassed() || server_->isGone)) {
                server_->isGone = true;
                cut();
                return false;
            }
            if (!isOpen() || deadline.hasPassed()) return false;
            // While the probe is out, a reply that another read took in is looked for again soon.
            pollfd socket{socket_, POLLIN, 0};
            const int wait = clampedCast<int>(std::ceil(deadline.remaining().count() * 1000));
            poll(&socket, 1, probe != 0 ? std::min(wait, waitSliceMs) : wait);
        }
    }();
    if (probe != 0) xcb_discard_reply(connection, probe);
    return isAccepted;
}

xcb_window_t XConnection::makeHiddenWindow(std::uint32_t eventMask) {
    const xcb_window_t window = xcb_generate_id(get());
    xcb_create_window(get(), XCB_COPY_FROM_PARENT, window, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    return window;
}

} // namespace tolvi
