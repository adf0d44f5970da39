#include "TolviBase/System/FileDescriptor.h"

#include "TolviBase/Values/Numbers.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvi {
namespace {

bool waitFor(int descriptor, short events, Deadline deadline) {
    if (descriptor < 0) return true;
    while (true) {
        pollfd request{descriptor, events, 0};
        const int ready = poll(&request, 1, clampedCast<int>(std::ceil(deadline.remaining().count() * 1000)));
        if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
        if (deadline.hasPassed()) return false;
    }
}

template <class Transfer>
ssize_t retrying(int descriptor, short events, Transfer transfer) {
    while (true) {
        const ssize_t count = transfer();
        if (count >= 0 || (errno != EINTR && errno != EAGAIN)) return count;
        waitFor(descriptor, events, Deadline::never());
    }
}

ssize_t readOnce(int descriptor, std::span<std::uint8_t> buffer) {
    return retrying(descriptor, POLLIN, [&] { return read(descriptor, buffer.data(), buffer.size()); });
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    const int incoming = other.release();
    close();
    descriptor_ = incoming;
    return *this;
}

void FileDescriptor::close() {
    if (descriptor_ >= 0) ::close(release());
}

Pipe Pipe::open() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

bool waitReadable(int descriptor, Deadline deadline) {
    return waitFor(descriptor, POLLIN, deadline);
}

std::size_t readSome(int descriptor, std::span<std::uint8_t> buffer) {
    return std::max<ssize_t>(readOnce(descriptor, buffer), 0);
}

std::optional<std::string> readToEnd(int descriptor, std::size_t limit) {
    std::string content;
    std::array<std::uint8_t, 65536> buffer;
    while (const ssize_t count = readOnce(descriptor, buffer)) {
        if (count < 0 || static_cast<std::size_t>(count) > limit - content.size()) return std::nullopt;
        content += asText(std::span(buffer).first(count));
    }
    return content;
}

bool writeAll(int descriptor, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            retrying(descriptor, POLLOUT, [&] { return write(descriptor, bytes.data(), bytes.size()); });
        if (count < 0) return false;
        bytes = bytes.subspan(count);
    }
    return true;
}

bool writeAll(int descriptor, std::string_view text) {
    return writeAll(descriptor, asBytes(text));
}

bool writeLine(int descriptor, std::string_view text) {
    return writeAll(descriptor, std::string(text) + '\n');
}

ImmediateOutput::ImmediateOutput(int descriptor) : descriptor_(descriptor) {
    struct stat facts {};
    if (fstat(descriptor, &facts) != 0) return;
    if (S_ISSOCK(facts.st_mode)) {
        kind_ = Kind::socket;
    } else if (S_ISFIFO(facts.st_mode) && (flags_ = fcntl(descriptor, F_GETFL)) >= 0 &&
               fcntl(descriptor, F_SETFL, flags_ | O_NONBLOCK) == 0) {
        kind_ = Kind::pipe;
    }
}

std::optional<std::size_t> ImmediateOutput::write(ByteView bytes) {
    while (true) {
        ssize_t count = 0;
        switch (kind_) {
        case Kind::other: return 0;
        case Kind::pipe: count = ::write(descriptor_, bytes.data(), bytes.size()); break;
        case Kind::socket: count = ::send(descriptor_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL); break;
        }
        if (count >= 0) return static_cast<std::size_t>(count);
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        if (errno != EINTR) return std::nullopt;
    }
}

void ImmediateOutput::restore() {
    if (std::exchange(kind_, Kind::other) == Kind::pipe) fcntl(descriptor_, F_SETFL, flags_);
}

void logLine(std::string_view text) {
    static_cast<void>(writeLine(standardError, text));
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace tolvi
