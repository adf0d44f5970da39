#include "Support/TcpDisplay.h"

#include <array>
#include <cstring>
#include <map>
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

TcpDisplay::TcpDisplay(const std::string& local) {
    const std::string number = local.substr(local.find(':') + 1);
    socketPath_ = "/tmp/.X11-unix/X" + number;
    name_ = "127.0.0.1:" + number;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(firstPort + std::stoi(number)));
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        close(listener_);
        throw std::runtime_error("the loopback port of display " + local + " is taken");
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
    std::map<int, int> peers; // Each end of a pair names the other.
    std::array<char, 65536> buffer{};
    while (true) {
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& [socket, peer] : peers) watched.push_back({socket, POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) continue;
        if (watched[0].revents != 0) break;
        if (watched[1].revents & POLLIN) {
            const int remote = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int local = remote >= 0 ? connectLocal(socketPath_) : -1;
            if (local >= 0) {
                const int yes = 1;
                setsockopt(remote, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                peers[remote] = local;
                peers[local] = remote;
            } else if (remote >= 0) {
                close(remote);
            }
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            const int socket = watched[i].fd;
            if (watched[i].revents == 0 || !peers.contains(socket)) continue;
            const int peer = peers.at(socket);
            const ssize_t got = recv(socket, buffer.data(), buffer.size(), 0);
            if (got > 0 && writeAll(peer, buffer.data(), static_cast<std::size_t>(got))) continue;
            peers.erase(socket);
            peers.erase(peer);
            close(socket);
            close(peer);
        }
    }
    for (const auto& [socket, peer] : peers) close(socket);
}

} // namespace tolvi::test
