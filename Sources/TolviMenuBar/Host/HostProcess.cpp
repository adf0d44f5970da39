#include "TolviMenuBar/Host/HostProcess.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Studio/StudioLink.h"
#include "TolviHostKit/Studio/StudioSecret.h"
#include "TolviHostKit/Studio/StudioTicket.h"
#include "TolviMenuBar/Host/HostChild.h"

#include <system_error>

namespace tolvi {
namespace {

constexpr std::size_t errorMax = 300;

std::optional<HostLaunchPlan> planOfThisProgram() {
    const Path executable = ThisProcess::executable();
    return HostLaunchPlan::resolve(executable, executable.parent_path().parent_path() / "Resources",
                                   ThisProcess::environment());
}

std::string lastCharacters(std::string_view text, std::size_t count) {
    const auto characters = Text::characters(text);
    return Text::joined(std::span(characters).last(std::min(count, characters.size())), "");
}

HostProcess::Status restartingIn(Seconds delay) {
    return {HostProcess::Status::restarting, std::max(clampedCast<int>(std::ceil(delay.count())), 0)};
}

} // namespace

HostProcess::HostProcess() : HostProcess(planOfThisProgram()) {}

HostProcess::HostProcess(std::optional<HostLaunchPlan> plan) : plan_(std::move(plan)) {
    restartWork_.setSingleShot(true);
    restartWork_.setTimerType(Qt::PreciseTimer);
    restartWork_.callOnTimeout(this, &HostProcess::launch);
    // A coarse timer may tick early, and the count would show the same second twice.
    countdown_.setTimerType(Qt::PreciseTimer);
    countdown_.callOnTimeout(this, &HostProcess::countDown);
    connect(&pairing_, &PairCodeKeeper::changed, this, &HostProcess::changed);
}

void HostProcess::start() {
    wantRunning_ = true;
    launch();
}

void HostProcess::restart() {
    backoff_.reset();
    if (process_) stop(true);
    start();
}

void HostProcess::stop(bool wait) {
    wantRunning_ = false;
    cancelRestart();
    if (!process_) {
        publish(status_, {Status::stopped});
    } else if (wait) {
        process_->terminateAndWait();
    } else {
        process_->terminate();
    }
}

void HostProcess::abandon() {
    if (process_) process_->terminateAfterLeaving();
}

std::string HostProcess::ticket() const {
    return studioSecret_.empty() ? std::string() : StudioTicket::mint(studioSecret_, Clock::wall());
}

std::optional<std::string> HostProcess::studioURL(std::string_view screen) const {
    return isRunning() ? StudioLink::url(endpoint(), ticket(), screen) : std::nullopt;
}

void HostProcess::launch() {
    cancelRestart();
    if (!wantRunning_ || process_) return;
    if (!plan_) {
        publish(status_, {Status::unavailable});
        publish(lastError_, std::string("Node or server.js not found"));
        return;
    }
    studioSecret_ = StudioSecret::generate();
    publish(banner_, {});
    pairing_.reset();
    publish(status_, {Status::starting});
    startedAt_ = Clock::uptime();
    try {
        process_ = new HostChild(*plan_, studioSecret_, this);
    } catch (const std::system_error& error) {
        publish(lastError_, std::string(error.what()));
        scheduleRestart();
        return;
    }
    connect(process_, &HostChild::printed, this, &HostProcess::consume);
    connect(process_, &HostChild::complained, this, &HostProcess::noteComplaint);
    connect(process_, &HostChild::exited, this, &HostProcess::exited);
}

void HostProcess::consume(const std::string& text) {
    static_cast<void>(writeAll(standardOutput, redactor_.feed(text)));
    if (banner_.feed(text)) Q_EMIT changed();
    if (banner_.isReady() && status_.phase == Status::starting) {
        publish(lastError_, {});
        publish(status_, {Status::running});
    }
}

void HostProcess::noteComplaint(const std::string& text) {
    const std::string complaint = Text::trimmed(text);
    if (!complaint.empty()) publish(lastError_, lastCharacters(complaint, errorMax));
}

void HostProcess::exited(int code) {
    // Whatever still comes through its pipes must not pass for the next host's banner.
    process_->disconnect(this);
    std::exchange(process_, nullptr)->deleteLater();
    if (!wantRunning_) return publish(status_, {Status::stopped});
    if (lastError_.empty()) publish(lastError_, "Host exited with code " + std::to_string(code));
    scheduleRestart();
}

void HostProcess::scheduleRestart() {
    const Seconds now = Clock::uptime();
    const Seconds delay = backoff_.nextDelay(now - startedAt_);
    restartAt_ = now + delay;
    restartWork_.start(std::chrono::ceil<std::chrono::milliseconds>(delay));
    countdown_.start(1s);
    publish(status_, restartingIn(delay));
}

void HostProcess::cancelRestart() {
    restartWork_.stop();
    countdown_.stop();
}

void HostProcess::countDown() {
    publish(status_, restartingIn(restartAt_ - Clock::uptime()));
}

} // namespace tolvi
