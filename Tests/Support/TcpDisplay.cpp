#include "Support/TcpDisplay.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

constexpr int firstPort = 6000;

int connectLocal(const std::string& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

/// Whole, or false once the peer has gone.
bool writeAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = send(socket, data, size, MSG_NOSIGNAL);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

TcpDisplay::TcpDisplay(const std::string& local) : TcpDisplay(local, Fault{}) {}

TcpDisplay::TcpDisplay(const std::string& local, Fault fault) : fault_(fault) {
    const std::string number = local.substr(local.find(':') + 1);
    socketPath_ = "/tmp/.X11-unix/X" + number;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The display's own number when its port is free, as for the one relay that a test needs; else one far above
    // those of local displays.
    int display = std::stoi(number);
    for (int tried = 0; tried < 1000; ++tried, display = 1000 + (std::stoi(number) + tried) % 3000) {
        address.sin_port = htons(static_cast<std::uint16_t>(firstPort + display));
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    }
    name_ = "127.0.0.1:" + std::to_string(display);
    // Bound and not listening, the port refuses.
    const bool listens = fault.kind == Fault::Kind::refuse || listen(listener_, 64) == 0;
    if (!listens || pipe2(stop_, O_CLOEXEC) != 0) {
        close(listener_);
        throw std::runtime_error("no loopback port is free for display " + local);
    }
    thread_ = std::thread([this] { relay(); });
}

TcpDisplay::~TcpDisplay() {
    const char bye = 0;
    (void)write(stop_[1], &bye, 1);
    thread_.join();
    for (const int descriptor : {listener_, stop_[0], stop_[1]}) close(descriptor);
}

void TcpDisplay::relay() {
    struct Pair {
        int remote;
        int local;
        Seconds strikes;
        bool isStalled = false;
    };
    std::vector<Pair> pairs;
    std::optional<Seconds> strikeTime;
    std::array<char, 65536> buffer{};
    const bool strikes = fault_.kind == Fault::Kind::stall || fault_.kind == Fault::Kind::cut;
    const auto forget = [](const Pair& pair) {
        close(pair.remote);
        close(pair.local);
    };
    while (true) {
        const Seconds now = Clock::uptime();
        Seconds next = Seconds::max();
        for (auto pair = pairs.begin(); pair != pairs.end();) {
            if (strikes && !pair->isStalled && pair->strikes <= now) {
                ++struck_;
                if (fault_.kind == Fault::Kind::cut) {
                    forget(*pair);
                    pair = pairs.erase(pair);
                    continue;
                }
                pair->isStalled = true;
            }
            if (strikes && !pair->isStalled) next = std::min(next, pair->strikes);
            ++pair;
        }
        // A port that refuses has nothing to accept; poll skips a negative descriptor.
        const int listener = fault_.kind == Fault::Kind::refuse ? -1 : listener_;
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listener, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            if (pair.isStalled) continue;
            watched.push_back({pair.remote, POLLIN, 0});
            watched.push_back({pair.local, POLLIN, 0});
        }
        const int timeout = next == Seconds::max()
                                ? -1
                                : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        if (poll(watched.data(), watched.size(), timeout) < 0) continue;
        if (watched[0].revents != 0) break;
        if (watched[1].revents & POLLIN) {
            const int remote = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int local = remote >= 0 ? connectLocal(socketPath_) : -1;
            if (local >= 0) {
                const int yes = 1;
                setsockopt(remote, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                if (!strikeTime) strikeTime = Clock::uptime() + fault_.after;
                pairs.push_back({remote, local, *strikeTime});
                ++connections_;
            } else if (remote >= 0) {
                close(remote);
            }
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            const int socket = watched[i].fd;
            const auto pair = std::ranges::find_if(
                pairs, [&](const Pair& p) { return !p.isStalled && (p.remote == socket || p.local == socket); });
            if (pair == pairs.end()) continue;
            const int peer = pair->remote == socket ? pair->local : pair->remote;
            const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
            if (got > 0 && writeAll(peer, buffer.data(), static_cast<std::size_t>(got))) continue;
            forget(*pair);
            pairs.erase(pair);
        }
    }
    for (const Pair& pair : pairs) forget(pair);
}

} // namespace tolvi::test
