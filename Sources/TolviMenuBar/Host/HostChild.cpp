#include "TolviMenuBar/Host/HostChild.h"

#include "TolviHostKit/Studio/StudioSecret.h"

#include <array>
#include <csignal>

#include <QTimer>

namespace tolvi {
namespace {

constexpr std::size_t pipeCapacity = 64 << 10;

Command commandOf(const HostLaunchPlan& plan) {
    return {.words = {plan.node, plan.server},
            .environment = StudioSecret::environment(plan.environment),
            .folder = plan.workingDirectory(),
            .input = Command::Stream::piped,
            .output = Command::Stream::piped,
            .errors = Command::Stream::piped};
}

/// What the pipe holds now. It never waits: a child of the host may keep the pipe open after the host is gone.
std::string readWaiting(QSocketNotifier& watch) {
    const auto pipe = static_cast<int>(watch.socket());
    if (!waitReadable(pipe, Deadline(0s))) return {};
    std::array<std::uint8_t, pipeCapacity> buffer{};
    const std::size_t count = readSome(pipe, buffer);
    if (count == 0) watch.setEnabled(false);
    return std::string(asText(ByteView(buffer).first(count)));
}

} // namespace

HostChild::HostChild(const HostLaunchPlan& plan, std::string_view secret, QObject* parent)
    : QObject(parent), process_(commandOf(plan)), outputWatch_(process_.output().get(), QSocketNotifier::Read),
      errorsWatch_(process_.errors().get(), QSocketNotifier::Read),
      exitWatch_(process_.exitDescriptor(), QSocketNotifier::Read) {
    connect(&outputWatch_, &QSocketNotifier::activated, this, &HostChild::readOutput);
    connect(&errorsWatch_, &QSocketNotifier::activated, this, &HostChild::readErrors);
    connect(&exitWatch_, &QSocketNotifier::activated, this, &HostChild::finish);
    // A host left behind would keep its port and its phones, and the next start would run a second one beside it.
    process_.endWithThisProcess(SIGTERM, grace);
    // It fails only when the host is already gone, which `exited` reports.
    StudioSecret::send(secret, std::move(process_.input()));
}

void HostChild::terminate() {
    process_.signal(SIGTERM);
    QTimer::singleShot(grace, Qt::PreciseTimer, this, [this] { process_.signal(SIGKILL); });
}

void HostChild::terminateAndWait() {
    process_.stop(grace);
    finish();
}

void HostChild::readOutput() {
    const std::string text = outputDecoder_.feed(readWaiting(outputWatch_));
    if (!text.empty()) Q_EMIT printed(text);
}

void HostChild::readErrors() {
    const std::string bytes = readWaiting(errorsWatch_);
    static_cast<void>(writeAll(standardError, bytes));
    const std::string text = errorsDecoder_.feed(bytes);
    if (!text.empty()) Q_EMIT complained(text);
}

void HostChild::finish() {
    exitWatch_.setEnabled(false);
    readOutput();
    readErrors();
    Q_EMIT exited(process_.wait().value_or(ExitStatus{}).code);
}

} // namespace tolvi
