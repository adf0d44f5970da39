#pragma once

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviCore/Terminals/TerminalRequests.h"

namespace tolvi {

/// A program on a new pseudo-terminal, bridged to frames on standard input and output. Each direction has a thread, so
/// that neither can block the other or the hang-up.
class PtySession {
public:
    /// Ends with an exit frame once the program has ended.
    [[noreturn]] void run(const Pty::SpawnRequest& request);

private:
    Path openTerminal(TerminalSize size);
    void resize(TerminalSize size);
    void forwardInput();
    void forwardOutput();

    /// SIGHUP to the program's process group, and SIGKILL after a grace.
    void hangUp();
    [[noreturn]] void finish();

    SerialQueue queue_;
    FileDescriptor terminal_;
    std::optional<ChildProcess> child_;
    std::optional<Deadline> grace_;
};

} // namespace tolvi
