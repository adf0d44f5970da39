#include "TolviBase/System/ChildProcess.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvi {
namespace {

/// The child's three standard streams, as actions for `posix_spawn`.
class StreamPlan {
public:
    StreamPlan() { posix_spawn_file_actions_init(&actions_); }
    StreamPlan(const StreamPlan&) = delete;
    ~StreamPlan() { posix_spawn_file_actions_destroy(&actions_); }

    posix_spawn_file_actions_t* actions() { return &actions_; }

    /// Gives our end of a piped stream.
    FileDescriptor connect(int target, Command::Connection connection) {
        if (const int* descriptor = std::get_if<int>(&connection)) {
            posix_spawn_file_actions_adddup2(&actions_, *descriptor, target);
            return {};
        }
        if (connection == Command::Connection(Command::Stream::none)) connection = Path("/dev/null");
        if (const Path* device = std::get_if<Path>(&connection)) {
            posix_spawn_file_actions_addopen(&actions_, target, device->c_str(), O_RDWR, 0);
        }
        if (connection != Command::Connection(Command::Stream::piped)) return {};

        Pipe pipe = Pipe::open();
        const bool childReads = target == standardInput;
        childEnds_.push_back(std::move(childReads ? pipe.readEnd : pipe.writeEnd));
        posix_spawn_file_actions_adddup2(&actions_, childEnds_.back().get(), target);
        return std::move(childReads ? pipe.writeEnd : pipe.readEnd);
    }

private:
    posix_spawn_file_actions_t actions_{};
    std::vector<FileDescriptor> childEnds_;
};

std::vector<char*> pointers(Words& words) {
    std::vector<char*> result;
    for (std::string& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

/// `handedOver` descriptors above the standard three stay open, as the streams have placed them.
pid_t spawn(const Command& command, StreamPlan& streams, int handedOver = 0) {
    if (command.words.empty()) throw std::system_error(EINVAL, std::generic_category(), "empty command");
    posix_spawn_file_actions_addclosefrom_np(streams.actions(), standardError + 1 + handedOver);
    if (!command.folder.empty()) posix_spawn_file_actions_addchdir_np(streams.actions(), command.folder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const ScopeExit release([&] { posix_spawnattr_destroy(&attributes); });
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              (command.ownSession ? POSIX_SPAWN_SETSID : 0));

    Words words = command.words;
    Words variables;
    for (const auto& [name, value] : command.environment ? *command.environment : ThisProcess::environment()) {
        variables.push_back(std::string(name).append("=").append(value));
    }
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, words[0].c_str(), streams.actions(), &attributes, pointers(words).data(),
                                   pointers(variables).data());
    if (error != 0) throw std::system_error(error, std::generic_category(), words[0]);
    return pid;
}

int milliseconds(Seconds time) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

/// The program beside this one that ends `child` when `parent` ends; 0 when it cannot be started. Both are pid file
/// descriptors, which it gets as its descriptors 3 and 4, and whoever reads our output sees its end when we have gone,
/// not when the watch is over.
pid_t startWatchdog(int parent, int child, pid_t group, int signal, Seconds grace) try {
    // Copies above 4, so that putting one in its place cannot close the other.
    constexpr int handedOver = 2;
    const FileDescriptor parentCopy(fcntl(parent, F_DUPFD_CLOEXEC, standardError + 1 + handedOver));
    const FileDescriptor childCopy(fcntl(child, F_DUPFD_CLOEXEC, standardError + 1 + handedOver));
    if (!parentCopy || !childCopy) return 0;
    StreamPlan streams;
    for (const int stream : {standardInput, standardOutput, standardError})
        streams.connect(stream, Command::Stream::none);
    posix_spawn_file_actions_adddup2(streams.actions(), parentCopy.get(), standardError + 1);
    posix_spawn_file_actions_adddup2(streams.actions(), childCopy.get(), standardError + 2);
    const Command watchdog{.words = {ThisProcess::executable().parent_path() / "TolviWatchdog", std::to_string(signal),
                                     std::to_string(milliseconds(grace)), std::to_string(group)},
                           .folder = "/"};
    return spawn(watchdog, streams, handedOver);
} catch (const std::system_error& error) {
    logLine(std::string("cannot start the watchdog: ") + error.what());
    return 0;
}

ExitStatus reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {.code = 127};
    }
    if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), WTERMSIG(status)};
    return {.code = WEXITSTATUS(status)};
}

/// Unlike a pipe it never fills, and a grandchild that keeps it open holds nobody up.
FileDescriptor memoryFile() {
    return FileDescriptor(memfd_create("tolvi", MFD_CLOEXEC));
}

std::string contentOf(const FileDescriptor& file) {
    lseek(file.get(), 0, SEEK_SET);
    return readToEnd(file.get()).value_or("");
}

} // namespace

ChildProcess::ChildProcess(const Command& command) {
    StreamPlan streams;
    input_ = streams.connect(standardInput, command.input);
    output_ = streams.connect(standardOutput, command.output);
    errors_ = streams.connect(standardError, command.errors);
    pid_ = spawn(command, streams);
    isGroupLeader_ = command.ownSession;
    handle_ = FileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
    if (!handle_) {
        const int error = errno;
        signal(SIGKILL);
        reap(pid_);
        throw std::system_error(error, std::generic_category(), "pidfd_open");
    }
}

ChildProcess::~ChildProcess() {
    signal(SIGKILL);
    wait();
}

void ChildProcess::signal(int number) {
    if (!status_) kill(pid_, number);
}

std::optional<ExitStatus> ChildProcess::wait(Deadline deadline) {
    if (!status_ && waitReadable(handle_.get(), deadline)) status_ = reap(pid_);
    // It leaves as soon as it sees the child gone.
    if (status_ && watchdog_ != 0) reap(std::exchange(watchdog_, 0));
    return status_;
}

ExitStatus ChildProcess::stop(Seconds grace) {
    signal(SIGTERM);
    if (!wait(Deadline(grace))) signal(SIGKILL);
    return *wait();
}

void ChildProcess::stopAfterLeaving(Seconds grace) {
    if (status_) return;
    signal(SIGTERM);
    const int child = handle_.get();
    const int graceMs = milliseconds(grace);
    if (fork() != 0) return;
    // Only what is safe after a fork of a process with threads. The pid file descriptor names the child even once
    // it has been handed to another parent, so a reused id is never reached.
    close_range(standardError + 1, child - 1, 0);
    close_range(child + 1, ~0U, 0);
    pollfd exit{.fd = child, .events = POLLIN, .revents = 0};
    if (poll(&exit, 1, graceMs) == 0) syscall(SYS_pidfd_send_signal, child, SIGKILL, nullptr, 0);
    _exit(EXIT_SUCCESS);
}

void ChildProcess::endWithThisProcess(int signal, Seconds grace) {
    if (status_ || watchdog_ != 0) return;
    // Opened here, so that a parent that dies at once is not missed.
    const FileDescriptor self(static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0)));
    if (!self) return;
    watchdog_ = startWatchdog(self.get(), handle_.get(), isGroupLeader_ ? pid_ : 0, signal, grace);
}

std::optional<pid_t> ChildProcess::launch(Command command) try {
    command.ownSession = true;
    auto child = std::make_unique<ChildProcess>(command);
    const pid_t pid = child->pid();
    // Reaps it, should it end before we do.
    std::thread([child = std::move(child)] { child->wait(); }).detach();
    return pid;
} catch (const std::system_error&) {
    return std::nullopt;
}

std::optional<ChildProcess::Result> ChildProcess::run(Command command, Deadline deadline, std::string_view input) try {
    const FileDescriptor in = memoryFile();
    const FileDescriptor out = memoryFile();
    const FileDescriptor errors = memoryFile();
    if (!in || !out || !errors || !writeAll(in.get(), input)) return std::nullopt;
    lseek(in.get(), 0, SEEK_SET);
    command.input = in.get();
    command.output = out.get();
    command.errors = errors.get();

    const auto status = ChildProcess(command).wait(deadline);
    if (!status) return std::nullopt;
    return Result{status->code, contentOf(out), contentOf(errors)};
} catch (const std::system_error&) {
    return std::nullopt;
}

std::optional<Path> findProgram(std::string_view name) {
    const std::string folders = ThisProcess::variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    for (const std::string_view folder : Text::split(folders, ':')) {
        const Path candidate = Path(folder) / name;
        if (candidate.is_absolute() && Files::isExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace tolvi
