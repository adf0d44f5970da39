#include "TolviBase/System/UnixSocket.h"

#include <cerrno>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvi::UnixSocket {
namespace {

/// A non-blocking socket that `attach`, which is `bind` or `connect`, has joined to the path.
FileDescriptor open(const Path& path, int (*attach)(int, const sockaddr*, socklen_t), int type = SOCK_STREAM) {
    sockaddr_un address{.sun_family = AF_UNIX};
    if (path.empty() || path.native().size() >= sizeof address.sun_path) return {};
    path.native().copy(address.sun_path, sizeof address.sun_path);
    FileDescriptor result(socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!result || attach(result.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    return result;
}

} // namespace

FileDescriptor listen(const Path& path) {
    std::error_code ignored;
    if (is_socket(std::filesystem::symlink_status(path, ignored))) unlink(path.c_str());
    FileDescriptor listener = open(path, ::bind);
    if (listener && ::listen(listener.get(), SOMAXCONN) != 0) return {};
    return listener;
}

FileDescriptor accept(int listener) {
    return FileDescriptor(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

FileDescriptor connect(const Path& path) {
    return open(path, ::connect);
}

bool hasServer(const Path& path) {
    // A live stream socket turns a datagram socket away as of the wrong type; a stale file refuses it.
    errno = 0;
    return !open(path, ::connect, SOCK_DGRAM) && errno == EPROTOTYPE;
}

bool sendNow(int socket, std::string_view message) {
    return send(socket, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == std::ssize(message);
}

std::optional<Peer> peer(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
    return Peer{credentials.pid, credentials.uid};
}

} // namespace tolvi::UnixSocket
