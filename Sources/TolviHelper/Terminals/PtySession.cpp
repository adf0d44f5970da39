#include "TolviHelper/Terminals/PtySession.h"

#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"
#include "TolviHelper/Terminals/PtyStreams.h"

#include <array>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace tolvi {
namespace {

constexpr Seconds hangUpGrace = 2s;
constexpr Seconds flushTime = 1s;
constexpr int notStarted = 127;
/// More than the terminal can hold. What goes beyond it comes from children that the program left behind.
constexpr std::size_t maxBytesAfterExit = 1 << 20;

[[noreturn]] void reportExit(int status) {
    static_cast<void>(writeAll(standardOutput, PtyFrame::exit(status).encoded()));
    endProcess(Status::done);
}

} // namespace

void PtySession::run(const Pty::SpawnRequest& request) {
    ignoreBrokenPipes();
    const auto signals = SignalWatch::termination(queue_, [this] { hangUp(); });
    const ParentWatch parent(queue_, [this] { hangUp(); });
    // The leader of a new session gets the first terminal that it opens as its controlling one.
    const Command command{.words = request.command,
                          .environment = request.environment,
                          .folder = request.folder,
                          .input = openTerminal(request.size),
                          .output = standardInput,
                          .errors = standardInput,
                          .ownSession = true};
    try {
        child_.emplace(command);
    } catch (const std::system_error&) {
        reportExit(notStarted);
    }
    // A program that ignores the hang-up would outlive a helper that was killed.
    child_->endWithThisProcess(SIGHUP, hangUpGrace);
    std::thread(&PtySession::forwardInput, this).detach();
    std::thread(&PtySession::forwardOutput, this).detach();
    queue_.run();
    finish();
}

Path PtySession::openTerminal(TerminalSize size) {
    terminal_ = FileDescriptor(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    const bool isOpen = terminal_ && grantpt(terminal_.get()) == 0 && unlockpt(terminal_.get()) == 0;
    const char* device = isOpen ? ptsname(terminal_.get()) : nullptr;
    if (!device) leave(Status::failed, "pty-spawn: cannot create a pseudo-terminal");
    resize(size);
    return device;
}

void PtySession::resize(TerminalSize size) {
    const winsize window{.ws_row = size.rows, .ws_col = size.columns};
    ioctl(terminal_.get(), TIOCSWINSZ, &window);
}

void PtySession::forwardInput() {
    PtyStreams::readFrames(standardInput, [this](const PtyFrame& frame) {
        if (const auto size = frame.size()) resize(*size);
        return frame.kind != PtyFrame::Kind::data || writeAll(terminal_.get(), frame.payload);
    });
    queue_.async([this] { hangUp(); });
}

void PtySession::forwardOutput() {
    for (std::size_t afterExit = 0; afterExit < maxBytesAfterExit;) {
        std::array<pollfd, 2> sources{{{child_->exitDescriptor(), POLLIN, 0}, {terminal_.get(), POLLIN, 0}}};
        if (poll(sources.data(), sources.size(), -1) < 0) continue;
        const auto frame = sources[1].revents ? PtyStreams::readData(terminal_.get()) : std::nullopt;
        if (!frame) break;
        if (sources[0].revents) afterExit += frame->payload.size();
        if (!writeAll(standardOutput, frame->encoded())) {
            queue_.async([this] { hangUp(); });
            break;
        }
    }
    static_cast<void>(waitReadable(child_->exitDescriptor(), Deadline::never()));
    queue_.stop();
}

void PtySession::hangUp() {
    if (grace_) return;
    grace_.emplace(hangUpGrace);
    kill(-child_->pid(), SIGHUP);
    queue_.asyncAfter(hangUpGrace, [this] { kill(-child_->pid(), SIGKILL); });
    // The host may have stopped reading.
    queue_.asyncAfter(hangUpGrace + flushTime, [] { endProcess(Status::done); });
}

void PtySession::finish() {
    const int status = child_->wait()->code;
    const pid_t group = -child_->pid();
    if (grace_ && !pollUntil(grace_->remaining(), 20ms, [&] { return kill(group, 0) != 0; })) kill(group, SIGKILL);
    reportExit(status);
}

} // namespace tolvi
