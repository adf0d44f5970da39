#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Arguments.h"

#include <variant>

#include <sys/types.h>

namespace tolvi {

/// How to start a program: from a list of words, never a shell line.
struct Command {
    enum class Stream { none, inherited, piped };
    /// A stream, a descriptor to hand over, or a device that the child opens.
    using Connection = std::variant<Stream, int, Path>;

    Words words;                            ///< A first word without a slash is looked up on this process's PATH.
    std::optional<Environment> environment; ///< This process's, when absent.
    Path folder;                            ///< This process's, when empty.
    Connection input = Stream::none;
    Connection output = Stream::none;
    Connection errors = Stream::none;
    bool ownSession = false; ///< Out of reach of our terminal's signals, and the leader of a process group.
};

struct ExitStatus {
    int code = 0; ///< As a shell reports it: 128 plus the signal, when one ended the program.
    std::optional<int> signal;
};

/// A child that starts with default signal state and no descriptors but the standard three. Its owner's end kills it.
class ChildProcess {
public:
    /// Throws `std::system_error` when the program cannot be started.
    explicit ChildProcess(const Command& command);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    /// Becomes readable when the child has ended.
    int exitDescriptor() const { return handle_.get(); }

    // Our ends of the streams that are piped.
    FileDescriptor& input() { return input_; }
    FileDescriptor& output() { return output_; }
    FileDescriptor& errors() { return errors_; }

    /// Does nothing once the child has been waited for, so it never reaches a process that reuses the id.
    void signal(int number);
    /// Nothing while the child is still running at the deadline.
    std::optional<ExitStatus> wait(Deadline deadline = Deadline::never());
    /// SIGTERM, then SIGKILL if `grace` was not enough.
    ExitStatus stop(Seconds grace);
    /// The same for a process that is leaving at once, whose other threads may no longer be sound: SIGTERM now, and
    /// a watchdog process that outlives us sends SIGKILL if `grace` was not enough.
    void stopAfterLeaving(Seconds grace);
    /// However this process ends, by SIGKILL, the out-of-memory killer or a crash too, the child is then sent
    /// `signal`, and SIGKILL if `grace` was not enough; a child in a session of its own, with its whole process group.
    /// The program TolviWatchdog beside this one does it, and ends with the child. Without it, a line on standard
    /// error says so, and nothing watches.
    void endWithThisProcess(int signal, Seconds grace);

    /// Starts a program that outlives this process, in a session of its own.
    static std::optional<pid_t> launch(Command command);

    struct Result {
        int status = 0;
        std::string output;
        std::string errors;

        bool operator==(const Result&) const = default;
    };
    /// Runs a program to its end on the given input, whatever the command's streams say. Nothing when it cannot be
    /// started, or had to be killed at the deadline.
    static std::optional<Result> run(Command command, Deadline deadline, std::string_view input = {});

private:
    pid_t pid_ = 0;
    bool isGroupLeader_ = false;
    pid_t watchdog_ = 0;
    FileDescriptor handle_;
    FileDescriptor input_;
    FileDescriptor output_;
    FileDescriptor errors_;
    std::optional<ExitStatus> status_;
};

/// Where PATH has the program.
std::optional<Path> findProgram(std::string_view name);

} // namespace tolvi
