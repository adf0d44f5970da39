#include "Support/Program.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <array>

#include <fcntl.h>
#include <fmt/core.h>

namespace tolvi::test {

Program::Program(Command command, const Path& errorLog) : name_(Text::joined(command.words, " ")), errorLog_(errorLog) {
    ignoreBrokenPipes();
    const FileDescriptor log(open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    command.input = Command::Stream::piped;
    command.output = Command::Stream::piped;
    command.errors = log.get();
    child_ = std::make_unique<ChildProcess>(command);
}

void Program::write(ByteView bytes) {
    if (!writeAll(child_->input().get(), bytes)) giveUp("reader of its input");
}

void Program::writeLine(std::string_view line) {
    write(asBytes(std::string(line) + '\n'));
}

std::string Program::readLine() {
    const Deadline deadline(patience);
    while (unread_.find('\n') == std::string::npos) {
        if (!fill(deadline)) giveUp("line");
    }
    std::string line = take(unread_.find('\n') + 1);
    line.pop_back();
    return line;
}

Json Program::readJson() {
    const std::string line = readLine();
    auto value = Json::parse(line);
    if (!value) giveUp("JSON in " + line);
    return std::move(*value);
}

Json Program::readJsonUntil(const std::function<bool(const Json&)>& accept) {
    for (const Deadline deadline(patience); !deadline.hasPassed();) {
        if (Json value = readJson(); accept(value)) return value;
    }
    giveUp("matching line");
}

Bytes Program::read(std::size_t count) {
    const Deadline deadline(patience);
    while (unread_.size() < count) {
        if (!fill(deadline)) giveUp(fmt::format("{} bytes", count));
    }
    return toBytes(take(count));
}

std::string Program::readToEnd() {
    for (const Deadline deadline(patience); fill(deadline);) {
        if (deadline.hasPassed()) giveUp("end of output");
    }
    return take(unread_.size());
}

bool Program::hasOutput(Seconds time) {
    return !unread_.empty() || (waitReadable(child_->output().get(), Deadline(time)) && fill(Deadline(0s)));
}

std::string Program::errors() const {
    return Files::read(errorLog_).value_or("");
}

int Program::wait() {
    const auto status = child_->wait(Deadline(patience));
    if (!status) giveUp("exit");
    return status->code;
}

bool Program::fill(Deadline deadline) {
    if (!waitReadable(child_->output().get(), deadline)) giveUp("output in time");
    std::array<std::uint8_t, 65536> buffer;
    const std::size_t count = readSome(child_->output().get(), buffer);
    unread_ += asText(std::span(buffer).first(count));
    return count > 0;
}

std::string Program::take(std::size_t count) {
    std::string taken = unread_.substr(0, count);
    unread_.erase(0, count);
    return taken;
}

void Program::giveUp(std::string_view awaited) const {
    throw std::runtime_error(fmt::format("no {} from: {}\nIts standard error:\n{}", awaited, name_, errors()));
}

} // namespace tolvi::test
