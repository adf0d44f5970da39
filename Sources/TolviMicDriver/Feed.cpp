#include "TolviMicDriver/Feed.h"

#include "TolviPlatform/AudioServerPlugIn.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <netinet/in.h>
#include <pthread.h>
#include <unistd.h>

struct tlmic_feed {
    tlmic_shared* shared = nullptr;
    std::uint16_t port = 0;
    std::atomic<int> fd = -1;
    std::atomic<std::uint16_t> bound_port = 0;
    std::atomic<bool> stop = false;
    pthread_t thread{};
    /// The other user last said to hold the port, or -1. Only the thread that binds uses it.
    long long told_holder = -1;
};

namespace {

/// How long the thread may go without a look at `stop`.
constexpr timeval receiveTimeout{.tv_sec = 0, .tv_usec = 250'000};
constexpr int receiveBufferBytes = 65536;
constexpr unsigned retrySeconds = 1;

/// Leaves errno as the failing call set it.
int bindLoopback(std::uint16_t port, std::uint16_t& boundPort) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // No SO_REUSEADDR, nor SO_REUSEPORT: with either, another socket could be bound beside ours and take the datagrams.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    boundPort = ntohs(address.sin_port);
    return fd;
}

/// Of the kernel's socket tables, the local addresses whose sockets get the datagrams sent to 127.0.0.1: that one and
/// the unspecified address, in IPv4 and in IPv4-mapped IPv6, and the unspecified IPv6 address. The tables write each
/// 32-bit word of an address in host order.
bool isHeardOnLoopback(const char* address) {
    for (const char* heard : {"0100007F", "00000000", "0000000000000000FFFF00000100007F",
                              "0000000000000000FFFF000000000000", "00000000000000000000000000000000"}) {
        if (std::strcmp(address, heard) == 0) return true;
    }
    return false;
}

/// The user whose socket holds the port, rather than ours, from /proc/net/udp and udp6; another user's first. -1 when
/// the tables name none.
long long holderOf(std::uint16_t port) {
    long long holder = -1;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        FILE* file = std::fopen(table, "re");
        if (!file) continue;
        // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...", the first line naming them.
        std::array<char, 512> line{};
        while (std::fgets(line.data(), line.size(), file)) {
            std::array<char, 64> address{};
            unsigned localPort = 0;
            unsigned user = 0;
            if (std::sscanf(line.data(), " %*s %63[0-9A-F]:%x %*s %*s %*s %*s %*s %u", address.data(), &localPort,
                            &user) != 3 ||
                localPort != port || !isHeardOnLoopback(address.data())) {
                continue;
            }
            if (holder < 0 || user != geteuid()) holder = user;
        }
        std::fclose(file);
    }
    return holder;
}

/// One write, so that lines of several threads do not mix.
void say(const char* format, auto... values) {
    std::array<char, 512> line{};
    const int length = std::snprintf(line.data(), line.size(), format, values...);
    // A line cut short loses its end, not its terminating zero.
    if (length > 0)
        static_cast<void>(!write(STDERR_FILENO, line.data(), std::min<std::size_t>(length, line.size() - 1)));
}

bool openSocket(tlmic_feed& feed) {
    std::uint16_t boundPort = 0;
    const int fd = bindLoopback(feed.port, boundPort);
    const int error = errno;
    feed.bound_port = boundPort;
    feed.fd = fd;
    if (fd >= 0 && feed.told_holder >= 0) {
        say("Tolvi Microphone: UDP port %u of 127.0.0.1 is ours again.\n", unsigned{boundPort});
        feed.told_holder = -1;
    }
    if (fd >= 0 || error != EADDRINUSE) return fd >= 0;
    // The host sends the phone's microphone to the port, whoever holds it, and takes replies from whoever answers.
    // That cannot be stopped from here, but it is said, once for each user who does it.
    const long long holder = holderOf(feed.port);
    if (holder >= 0 && holder != geteuid() && holder != feed.told_holder) {
        say("Tolvi Microphone: UDP port %u of 127.0.0.1 is held by user %lld, not by this one, who would hear the "
            "phone's microphone. Tolvi Microphone stays silent and tries for the port every second.\n",
            unsigned{feed.port}, holder);
        feed.told_holder = holder;
    }
    return false;
}

void closeSocket(tlmic_feed& feed) {
    if (const int fd = feed.fd.exchange(-1); fd >= 0) close(fd);
    feed.bound_port = 0;
}

void receive(tlmic_feed& feed) {
    // One byte too many, so that a longer datagram cannot pass for its valid beginning.
    std::array<std::uint8_t, TLMIC_MAX_BYTES + 1> datagram;
    sockaddr_storage storage{};
    auto* sender = reinterpret_cast<sockaddr*>(&storage);
    socklen_t senderSize = sizeof storage;
    const ssize_t length = recvfrom(feed.fd, datagram.data(), datagram.size(), 0, sender, &senderSize);
    if (length < 0) {
        if (errno != EAGAIN && errno != EINTR) closeSocket(feed);
        return;
    }
    if (!tlmic_is_loopback(sender, senderSize)) return;

    std::array<std::uint8_t, TLMIC_REPLY_BYTES> reply;
    const std::size_t replySize = tlmic_shared_handle(feed.shared, datagram.data(), length,
                                                      tolvi::AudioServer::hostTime(), reply.data(), reply.size());
    if (replySize > 0) sendto(feed.fd, reply.data(), replySize, 0, sender, senderSize);
}

void* serve(void* argument) {
    auto& feed = *static_cast<tlmic_feed*>(argument);
    // The end of "io.tolvi.mic.feed": a thread's name has room for 15 characters.
    pthread_setname_np(pthread_self(), "tolvi.mic.feed");
    while (!feed.stop) {
        if (feed.fd >= 0 || openSocket(feed)) {
            receive(feed);
        } else {
            sleep(retrySeconds);
        }
    }
    return nullptr;
}

} // namespace

tlmic_feed* tlmic_feed_start(tlmic_shared* shared, std::uint16_t port) {
    auto* feed = shared ? new (std::nothrow) tlmic_feed{.shared = shared, .port = port} : nullptr;
    if (!feed) return nullptr;
    openSocket(*feed);
    if (pthread_create(&feed->thread, nullptr, serve, feed) == 0) return feed;
    closeSocket(*feed);
    delete feed;
    return nullptr;
}

std::uint16_t tlmic_feed_port(const tlmic_feed* feed) {
    return feed ? feed->bound_port.load() : 0;
}

void tlmic_feed_stop(tlmic_feed* feed) {
    if (!feed) return;
    feed->stop = true;
    pthread_join(feed->thread, nullptr);
    closeSocket(*feed);
    delete feed;
}
