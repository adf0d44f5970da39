#include "TolviHelper/Terminals/PtyAttachActions.h"

#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Terminals/PtyStreams.h"

#include <csignal>
#include <mutex>
#include <thread>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tolvi::PtyAttachActions {
namespace {

/// While it lives, every key goes to the session as it is.
class RawTerminal {
public:
    RawTerminal() : isTerminal_(tcgetattr(standardInput, &before_) == 0) {
        termios raw = before_;
        cfmakeraw(&raw);
        if (isTerminal_) tcsetattr(standardInput, TCSANOW, &raw);
    }
    RawTerminal(const RawTerminal&) = delete;
    ~RawTerminal() {
        if (isTerminal_) tcsetattr(standardInput, TCSANOW, &before_);
    }

private:
    termios before_{};
    bool isTerminal_;
};

class Attachment {
public:
    explicit Attachment(FileDescriptor socket) : socket_(std::move(socket)) {}

    [[noreturn]] void run(const std::string& token) {
        ignoreBrokenPipes();
        std::optional<RawTerminal> raw(std::in_place);
        const auto signals = SignalWatch::termination(queue_, [this] { queue_.stop(); });
        const SignalWatch resizes(queue_, {SIGWINCH}, [this](int) { sendSize(); });
        send({PtyFrame::Kind::hello, toBytes(token)});
        sendSize();
        std::thread(&Attachment::forwardKeys, this).detach();
        std::thread(&Attachment::forwardOutput, this).detach();
        queue_.run();
        raw.reset();
        endProcess(Status::done);
    }

private:
    void send(const PtyFrame& frame) {
        const std::scoped_lock lock(sending_);
        // When the host has gone, the reading side finds out, after it has shown the last output.
        static_cast<void>(writeAll(socket_.get(), frame.encoded()));
    }

    void sendSize() {
        winsize window{};
        if (ioctl(standardInput, TIOCGWINSZ, &window) == 0) send(PtyFrame::resize({window.ws_col, window.ws_row}));
    }

    void forwardKeys() {
        while (const auto frame = PtyStreams::readData(standardInput)) send(*frame);
        queue_.stop();
    }

    void forwardOutput() {
        PtyStreams::readFrames(socket_.get(), [](const PtyFrame& frame) {
            if (frame.kind == PtyFrame::Kind::data) return writeAll(standardOutput, frame.payload);
            return frame.kind != PtyFrame::Kind::exit;
        });
        queue_.stop();
    }

    SerialQueue queue_;
    FileDescriptor socket_;
    std::mutex sending_;
};

} // namespace

void run(const PtyAttach::Request& request) {
    const auto folder = PtyAttach::expectedFolder();
    if (!folder) leave(Status::failed, "pty-attach: no private folder");
    if (!request.ticketFile) return Output::print(Json::object({{"folder", folder->native()}}));

    const auto ticket = PtyAttach::takeTicket(*request.ticketFile, *folder);
    if (!ticket) leave(Status::failed, "pty-attach: bad ticket");
    FileDescriptor socket = UnixSocket::connect(ticket->socket);
    const auto peer = UnixSocket::peer(socket.get());
    if (!peer || peer->user != geteuid()) leave(Status::failed, "pty-attach: the session is not there");
    Attachment(std::move(socket)).run(ticket->token);
}

} // namespace tolvi::PtyAttachActions
