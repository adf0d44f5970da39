#include "TolviMenuBar/Host/PairCodeKeeper.h"

#include "TolviHostKit/Pairing/QRCode.h"
#include "TolviMenuBar/Host/HostProcess.h"

namespace tolvi {
namespace {

constexpr int qrScale = 8;

/// A code goes on expiring while the machine sleeps.
Seconds now() {
    return std::chrono::microseconds(Clock::continuousUs());
}

std::shared_ptr<const Image> qrOf(const std::optional<PairCode>& code) {
    auto image = code && code->url ? QRCode::image(*code->url, qrScale) : std::nullopt;
    return image ? std::make_shared<const Image>(std::move(*image)) : nullptr;
}

} // namespace

void PairCodeKeeper::refreshPairCode(bool force) {
    const auto refreshAfter = code_ ? std::optional(code_->refreshAfter()) : std::nullopt;
    if (!host_.isRunning() || !schedule_.shouldFetch(now(), panelVisible_, refreshAfter, force)) return;
    if (force && !code_) show(std::nullopt, false);
    fetch(0, force);
}

void PairCodeKeeper::pairCodeIsStale() {
    if (!host_.isRunning() || !code_) return;
    if (panelVisible_) {
        refreshPairCode(true);
    } else {
        show(std::nullopt, failed_);
    }
}

void PairCodeKeeper::reset() {
    ++launchID_;
    schedule_ = {};
    show(std::nullopt, false);
}

void PairCodeKeeper::fetch(int attempt, bool force) {
    const auto request = host_.isRunning() ? PairCodeAPI::request(host_.endpoint(), host_.ticket()) : std::nullopt;
    if (!request) {
        schedule_.failed(now());
        if (!code_) show(std::nullopt, true);
        return;
    }
    schedule_.began(now(), force);
    host_.send(request, this, [this, attempt, launch = launchID_](const HostReply& reply) {
        if (launch == launchID_) receive(PairCodeFetch::classify(reply), attempt);
    });
}

void PairCodeKeeper::receive(const PairCodeFetch& result, int attempt) {
    if (result.retryNow(attempt)) return fetch(attempt + 1, false);
    if (result.code) {
        schedule_.succeeded(now());
    } else {
        schedule_.failed(now());
    }
    show(result.code, !result.code);
}

void PairCodeKeeper::show(std::optional<PairCode> code, bool failed) {
    const bool isNew = code != code_;
    if (isNew) {
        code_ = std::move(code);
        qr_ = qrOf(code_);
    }
    failed = failed || (code_ && code_->url && !qr_);
    if (std::exchange(failed_, failed) != failed || isNew) Q_EMIT changed();
}

} // namespace tolvi
