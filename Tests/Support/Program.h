#pragma once

#include "Support/Printing.h"
#include "Support/Waiting.h"

#include <functional>

namespace tolvi::test {

/// A running program with pipes on its standard input and output. A read that outlasts `patience` throws, with what
/// the program wrote on standard error.
class Program {
public:
    Program(Command command, const Path& errorLog);

    pid_t pid() const { return child_->pid(); }
    ChildProcess& process() { return *child_; }

    void write(ByteView bytes);
    void writeLine(std::string_view line);
    void closeInput() { child_->input().close(); }
    void closeOutput() { child_->output().close(); }
    void signal(int number) { child_->signal(number); }

    std::string readLine();
    Json readJson();
    /// Skips lines until one is accepted.
    Json readJsonUntil(const std::function<bool(const Json&)>& accept);
    Bytes read(std::size_t count);
    std::string readToEnd();
    /// Whether there is more output, or comes within `time`. False at its end.
    bool hasOutput(Seconds time = patience);

    std::string errors() const;
    bool isRunning() { return !child_->wait(Deadline(0s)); }
    /// The exit status, as a shell reports it.
    int wait();

private:
    /// False at the end of the output.
    bool fill(Deadline deadline);
    std::string take(std::size_t count);
    [[noreturn]] void giveUp(std::string_view awaited) const;

    std::string name_;
    Path errorLog_;
    std::unique_ptr<ChildProcess> child_;
    std::string unread_;
};

} // namespace tolvi::test
