#pragma once

#include "Support/Paths.h"
#include "Support/Program.h"
#include "Support/TemporaryFolder.h"

namespace tolvi::test {

using Result = ChildProcess::Result;

/// A place to run real programs: a home of their own, and no display, bus or sound server of the machine. Its end
/// kills every process that was started in it, also those that detached themselves.
class Sandbox : public TemporaryFolder {
public:
    Sandbox();
    ~Sandbox();

    /// What programs started from now on get.
    Environment environment;

    /// Runs a program to its end. Throws when it does not end.
    Result run(Words words, std::string_view input = {}) const;
    /// The output of a program that must succeed, without its last line feed.
    std::string output(const Words& words, std::string_view input = {}) const;
    Program start(Words words);
    /// Starts a server that runs until the sandbox ends.
    Program& serve(Words words);

    Result helper(Words words, std::string_view input = {}) const;
    /// The reply of a verb that must succeed.
    Json helperReply(Words words, std::string_view input = {}) const;
    Program startHelper(Words words);

    /// Signals every process of the sandbox until none is left.
    void signalAll(int number) const { signalAll(path(), number); }
    /// The same for the sandbox in that folder. Any other folder has no processes.
    static void signalAll(const Path& folder, int number);

    /// Starts one private message bus, as both the session bus and the system bus.
    void startBus();
    /// Waits until a name on that bus has an owner.
    void awaitBusName(const std::string& name) const;

private:
    Command command(Words words) const;
    static std::vector<pid_t> inhabitants(const Path& folder);

    int started_ = 0;
    std::vector<std::unique_ptr<Program>> servers_;
};

} // namespace tolvi::test
