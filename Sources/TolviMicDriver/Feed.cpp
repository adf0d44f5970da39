#include "TolviMicDriver/Feed.h"

#include "TolviPlatform/AudioServerPlugIn.h"

#include <cerrno>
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
};

namespace {

/// How long the thread may go without a look at `stop`.
constexpr timeval receiveTimeout{.tv_sec = 0, .tv_usec = 250'000};
constexpr int receiveBufferBytes = 65536;
constexpr unsigned retrySeconds = 1;

int bindLoopback(std::uint16_t port, std::uint16_t& boundPort) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    boundPort = ntohs(address.sin_port);
    return fd;
}

bool openSocket(tlmic_feed& feed) {
    std::uint16_t boundPort = 0;
    const int fd = bindLoopback(feed.port, boundPort);
    feed.bound_port = boundPort;
    feed.fd = fd;
    return fd >= 0;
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
