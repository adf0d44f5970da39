#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"

#include <sys/types.h>

/// Local stream sockets. A failure gives no descriptor.
namespace tolvi::UnixSocket {

struct Peer {
    pid_t pid = 0;
    uid_t user = 0;
};

/// Replaces a socket file that an earlier run left, so the caller must be the path's only server.
FileDescriptor listen(const Path& path);
FileDescriptor accept(int listener);
/// Fails, rather than waits, when the server has stopped accepting.
FileDescriptor connect(const Path& path);
/// Whether a server holds the path. It sees no connection, so one that accepts only once is not used up.
bool hasServer(const Path& path);

/// False, with no wait and no signal, when the socket cannot take all of the message at once.
[[nodiscard]] bool sendNow(int socket, std::string_view message);

/// Who is at the other end, as the kernel recorded it at connection.
std::optional<Peer> peer(int socket);

} // namespace tolvi::UnixSocket
