#include "TolviMenuBar/Consent/CaptureSharing.h"

#include "TolviBase/Values/Collections.h"
#include "TolviHostKit/Sharing/CameraAPI.h"
#include "TolviMenuBar/Consent/ConsentAlert.h"
#include "TolviMenuBar/Shell/AppContext.h"

namespace tolvi {
namespace {

constexpr std::size_t waitingMax = 4;
constexpr Seconds shortestAlert = 1s;

} // namespace

constinit const CaptureSharing::Device CaptureSharing::microphone{
    SharingPill::Kind::microphone,
    MicAPI::consentTitle,
    {"mic.consent.body", "Apps on this Mac that use “Tolvi Microphone” will hear that phone's microphone. You can stop "
                         "at any time from the menu bar."},
    MicAPI::consentRequest,
    MicAPI::stopRequest};

constinit const CaptureSharing::Device CaptureSharing::camera{
    SharingPill::Kind::camera,
    CameraAPI::consentTitle,
    {"camera.consent.body", "Apps on this Mac that use “Tolvi Camera” will see that phone's camera. You can stop at "
                            "any time from the menu bar."},
    CameraAPI::consentRequest,
    CameraAPI::stopRequest};

CaptureSharing::CaptureSharing(AppContext& context, const Device& device, Installer installer, Hold hold,
                               Seconds lifetime)
    : context_(context), device_(device), installer_(std::move(installer)), hold_(std::move(hold)), lifetime_(lifetime),
      pill_(device.pill,
            [&host = context.host, &device] { host.send(device.stopRequest(host.endpoint(), host.ticket())); }) {
    lapse_.setSingleShot(true);
    lapse_.setTimerType(Qt::PreciseTimer);
    lapse_.callOnTimeout([this] { alert_.abort(); });
}

void CaptureSharing::handle(const HostEvent& event) {
    using E = HostEvent;
    std::visit(Overloaded{
                   [&](const std::derived_from<E::CaptureConsent> auto& request) { enqueue(request); },
                   [&](const E::MicStarted& use) {
                       pill_.show(HUDFormatter::microphone(use.kind, use.name, use.via, use.muted, L10n::t));
                   },
                   [&](const E::CameraStarted& use) {
                       pill_.show(HUDFormatter::camera(use.kind, use.name, use.via, L10n::t));
                   },
                   [&](const std::derived_from<E::Stop> auto&) { pill_.hide(); },
                   [&](const std::derived_from<E::Driver> auto& driver) { installer_(driver.action); },
                   [](const auto&) {},
               },
               event.value);
}

void CaptureSharing::hide() {
    pill_.hide();
    waiting_.clear();
    alert_.abort();
}

void CaptureSharing::enqueue(const HostEvent::CaptureConsent& request) {
    const bool isKnown = (alert_ && shownId_ == request.id) || std::ranges::any_of(waiting_, [&](const Waiting& one) {
                             return one.request.id == request.id;
                         });
    if (isKnown || waiting_.size() == waitingMax) return;
    waiting_.push_back({request, Clock::uptime()});
    askNext();
}

void CaptureSharing::askNext() {
    if (alert_) return;
    const Seconds now = Clock::uptime();
    std::erase_if(waiting_, [&](const Waiting& one) { return now - one.since >= lifetime_; });
    if (waiting_.empty()) return;
    const Waiting next = std::move(waiting_.front());
    waiting_.pop_front();

    shownId_ = next.request.id;
    lapse_.start(qRound(std::max(lifetime_ - (now - next.since), shortestAlert) / 1ms));
    const ConsentAlert question{.title = device_.consentTitle(next.request.kind, next.request.name, L10n::t),
                                .body = device_.consentBody(),
                                .offersRemember = next.request.phone};
    alert_ = question.show(context_.alerts, [this](auto decision) {
        lapse_.stop();
        if (decision) {
            const auto answer = [this, id = shownId_, allow = decision->allow, remember = decision->remember] {
                HostProcess& host = context_.host;
                host.send(device_.consentRequest(host.endpoint(), id, allow, remember, host.ticket()));
            };
            if (!decision->allow || !hold_ || !hold_(answer)) answer();
        }
        askNext();
    });
}

} // namespace tolvi
