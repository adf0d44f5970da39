// TolviWatchdog <signal> <grace in ms> <process group or 0>, with the parent's pid file descriptor as descriptor 3 and
// the child's as 4: when the parent ends, however it ends, sends the child the signal, and SIGKILL after the grace if
// it has not gone; with a process group, to the whole group. It ends with the child.
//
// It is a program of its own rather than a fork of the parent, whose copy would keep alive every page of the parent
// as it was at the fork, for as long as the child runs. So it uses nothing but the system's calls.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int parentHandle = 3;
constexpr int childHandle = 4;
constexpr int stepMs = 20;

/// ASCII digits, the whole text, up to `limit`; -1 otherwise.
long number(const char* text, long limit) {
    long value = 0;
    if (*text == '\0') return -1;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9' || (value = value * 10 + (*text - '0')) > limit) return -1;
    }
    return value;
}

bool isReadable(int descriptor, int timeoutMs) {
    pollfd watch{.fd = descriptor, .events = POLLIN, .revents = 0};
    return poll(&watch, 1, timeoutMs) > 0;
}

} // namespace

int main(int argc, char** argv) {
    const long signal = argc == 4 ? number(argv[1], SIGRTMAX) : -1;
    const long graceMs = argc == 4 ? number(argv[2], 24L * 3600 * 1000) : -1;
    const long group = argc == 4 ? number(argv[3], 1L << 30) : -1;
    if (signal < 1 || graceMs < 0 || group < 0) {
        static constexpr char usage[] = "usage: TolviWatchdog <signal> <grace in ms> <process group or 0>\n";
        static_cast<void>(!write(STDERR_FILENO, usage, sizeof usage - 1));
        return 2;
    }
    // What the terminal or a group's signal sends the parent must not end the watch before the parent has gone.
    for (const int ignored : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) std::signal(ignored, SIG_IGN);

    pollfd ends[2] = {{parentHandle, POLLIN, 0}, {childHandle, POLLIN, 0}};
    while (poll(ends, 2, -1) < 0) {
        if (errno != EINTR) return 1;
    }
    if (ends[1].revents != 0) return 0;
    // The pid file descriptor names the child even once it has been handed to another parent, and a group's id is not
    // given to another process while the group lives.
    const auto send = [&](int number) {
        if (group != 0) return static_cast<void>(kill(static_cast<pid_t>(-group), number));
        syscall(SYS_pidfd_send_signal, childHandle, number, nullptr, 0);
    };
    send(static_cast<int>(signal));
    for (long waited = 0; waited < graceMs; waited += stepMs) {
        const bool isGone = group != 0 ? kill(static_cast<pid_t>(-group), 0) != 0 : isReadable(childHandle, 0);
        if (isGone) return 0;
        usleep(stepMs * 1000);
    }
    send(SIGKILL);
    return 0;
}
