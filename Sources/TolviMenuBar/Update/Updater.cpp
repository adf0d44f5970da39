#include "TolviMenuBar/Update/Updater.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {
namespace {

std::optional<UpdateInstallError> failureOf(UpdateRoad& road) try {
    road.prepare();
    return std::nullopt;
} catch (const UpdateInstallError& error) {
    return error;
} catch (const std::exception& error) {
    return UpdateInstallError::verifyFailed(error.what());
}

} // namespace

Updater::Updater(AppContext& context, ReleaseSetup setup) : context_(context), setup_(std::move(setup)) {}

void Updater::install(const std::string& version, bool unattended) {
    if (attempt_) return;
    HostProcess& host = context_.host;
    attempt_ = Attempt{version, unattended, host.endpoint()};
    if (setup_.trusted.empty()) return report(UpdateInstallError::failed("this build trusts no update key"));

    host.send(UpdateAPI::stagedRequest(attempt_->endpoint, host.ticket()), this, [this](const HostReply& reply) {
        const auto staged = reply.status == HostReply::ok ? UpdateAPI::Staged::parse(reply.body) : std::nullopt;
        if (!staged) return report(UpdateInstallError::failed("nothing staged"));
        travel(*staged);
    });
}

void Updater::start() {
    const std::string version = context_.settings.reportedUpdate();
    if (version.empty()) return;
    if (version == context_.bundle.version) return context_.settings.setReportedUpdate("");
    connect(&context_.host, &HostProcess::changed, this, &Updater::reportRollback);
    reportRollback();
}

void Updater::reportRollback() {
    HostProcess& host = context_.host;
    const std::string version = context_.settings.reportedUpdate();
    if (version.empty() || !host.isRunning()) return;
    context_.settings.setReportedUpdate("");
    disconnect(&host, &HostProcess::changed, this, &Updater::reportRollback);
    logLine("Tolvi update " + version + " not installed: it did not start, so " +
            context_.bundle.version.value_or("the version before") + " was put back");
    host.send(UpdateAPI::reportRequest(host.endpoint(), version, false, "failed", host.ticket()));
}

void Updater::checkNow() {
    context_.host.send(UpdateAPI::checkRequest(context_.host.endpoint(), context_.host.ticket()));
    context_.openStudio("updates");
}

void Updater::requestInstall() {
    context_.host.send(UpdateAPI::installRequest(context_.host.endpoint(), context_.host.ticket()));
}

void Updater::travel(const UpdateAPI::Staged& staged) {
    UpdateRoad road(context_.platform.bundleTools(), setup_,
                    {attempt_->version, attempt_->unattended, context_.bundle.version, context_.bundle.path, staged});
    background_.async([this, road]() mutable {
        QMetaObject::invokeMethod(this, [this, error = failureOf(road)] { report(error); });
    });
}

void Updater::report(const std::optional<UpdateInstallError>& error) {
    const auto code = error ? std::optional(error->code()) : std::nullopt;
    const auto request =
        UpdateAPI::reportRequest(attempt_->endpoint, attempt_->version, !error, code, context_.host.ticket());
    // The swap may yet fail to start the new version and put this one back; the next start tells.
    if (!error) context_.settings.setReportedUpdate(attempt_->version);
    // Whatever came of the report.
    context_.host.send(request, this, [this, error](const HostReply&) {
        const Attempt attempt = *std::exchange(attempt_, std::nullopt);
        if (!error) return context_.quit();
        explain(attempt, *error);
    });
}

void Updater::explain(const Attempt& attempt, const UpdateInstallError& error) {
    logLine("Tolvi update " + attempt.version + " not installed: " + error.what());
    if (attempt.unattended) return;
    const std::string body = error.isVerifyFailure()
                                 ? L10n::t("update.failed.verify",
                                           "The downloaded update didn't pass Tolvi's checks, so nothing was changed.")
                                 : L10n::t("update.failed.other",
                                           "Nothing was changed. You can download Tolvi from " + setup_.webSite + ".");
    context_.alerts.show({.title = L10n::t("update.failed", "Tolvi couldn't install the update"),
                          .body = body,
                          .buttons = {L10n::t("update.ok", "OK")},
                          .isCapturable = true});
}

} // namespace tolvi
