#include "TolviMenuBar/Consent/MicPortGuard.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviHostKit/Sharing/MicAPI.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/L10n.h"
#include "TolviPlatform/Application/MicInstallation.h"

#include <array>

#include <pwd.h>

namespace tolvi {
namespace {

/// The port is read from a table of the kernel's: looking once a second costs nothing.
constexpr Seconds pollPeriod = 1s;

/// Its login name, or its number when it has none.
std::string userName(std::uint32_t user) {
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
    return found ? found->pw_name : "user " + std::to_string(user);
}

} // namespace

MicPortGuard::MicPortGuard(AppContext& context, Seconds patience) : context_(context), patience_(patience) {
    poll_.setInterval(qRound(pollPeriod / 1ms));
    poll_.callOnTimeout([this] { check(); });
}

std::optional<std::string> MicPortGuard::holder() {
    const auto user = context_.platform.micInstallation().foreignPortHolder();
    if (!user) return std::nullopt;
    const std::string name = userName(*user);
    logLine("Tolvi: the port of Tolvi Microphone is held by another user, " + name);
    return name;
}

void MicPortGuard::warnIfHeld() {
    if (const auto user = holder()) warn(*user, false);
}

bool MicPortGuard::holdsBack(std::function<void()> start) {
    const auto user = holder();
    if (!user) return false;
    logLine("Tolvi: the phone's microphone waits for its port");
    waiting_.push_back(std::move(start));
    waitingSince_ = Clock::uptime();
    poll_.start();
    warn(*user, false);
    return true;
}

void MicPortGuard::started() {
    const auto user = holder();
    if (!user) return;
    HostProcess& host = context_.host;
    host.send(MicAPI::stopRequest(host.endpoint(), host.ticket()));
    logLine("Tolvi: the phone's microphone was stopped, since its port is another user's");
    alert_.abort();
    warn(*user, true);
}

void MicPortGuard::forget() {
    waiting_.clear();
    poll_.stop();
}

void MicPortGuard::warn(const std::string& user, bool wasStopped) {
    if (alert_) return;
    const std::string body =
        wasStopped ? L10n::t("mic.port.foreign.stopped",
                             "The phone's microphone would go to “{user}”, another user of this computer, who holds "
                             "the port of “Tolvi Microphone”, so it was stopped. Start it again from the phone once "
                             "that user lets the port go.")
                   : L10n::t("mic.port.foreign.body",
                             "The phone's microphone would go to “{user}”, another user of this computer, who holds "
                             "the port of “Tolvi Microphone”. If you allow it, it starts once that user lets the port "
                             "go, within a minute.");
    alert_ =
        context_.alerts.show({.title = L10n::t("mic.port.foreign.title", "Another user holds the microphone's port"),
                              .body = L10n::fill(body, {{"user", user}})});
}

void MicPortGuard::check() {
    if (waiting_.empty()) return poll_.stop();
    if (context_.platform.micInstallation().foreignPortHolder()) {
        if (Clock::uptime() - waitingSince_ < patience_) return;
        logLine("Tolvi: the phone's microphone did not start: its port stayed another user's");
        return forget();
    }
    logLine("Tolvi: the port of Tolvi Microphone is free");
    const auto starts = std::exchange(waiting_, {});
    poll_.stop();
    alert_.abort();
    for (const auto& start : starts) start();
}

} // namespace tolvi
