#pragma once

#include "TolviHostKit/Sharing/MicAPI.h"
#include "TolviMenuBar/Consent/SharingPill.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPanel/Texts/L10n.h"

#include <deque>

#include <QTimer>

namespace tolvi {

struct AppContext;

/// A phone as this computer's microphone or camera. The host's events drive it: requests wait their turn and lapse
/// unanswered, and a pill shows while the device is in use.
class CaptureSharing {
public:
    /// All that differs between the two.
    struct Device {
        SharingPill::Kind pill;
        decltype(&MicAPI::consentTitle) consentTitle;
        L10n::Named consentBody;
        decltype(&MicAPI::consentRequest) consentRequest;
        decltype(&MicAPI::stopRequest) stopRequest;
    };
    static const Device microphone;
    static const Device camera;

    using Installer = std::function<void(HostEvent::MicDriverAction)>;
    /// Whether an allowing answer must wait; it then keeps the answer and gives it when it may.
    using Hold = std::function<bool(std::function<void()> answer)>;

    /// A request lapses `lifetime` after it came.
    CaptureSharing(AppContext& context, const Device& device, Installer installer, Hold hold = {},
                   Seconds lifetime = 60s);

    /// It must be given the events of its own device only.
    void handle(const HostEvent& event);
    /// Takes down the pill and the alert, and forgets what waits.
    void hide();

private:
    struct Waiting {
        HostEvent::CaptureConsent request;
        Seconds since;
    };

    void enqueue(const HostEvent::CaptureConsent& request);
    void askNext();

    AppContext& context_;
    const Device& device_;
    Installer installer_;
    Hold hold_;
    Seconds lifetime_;
    SharingPill pill_;
    std::deque<Waiting> waiting_;
    OpenAlert alert_;
    std::string shownId_;
    QTimer lapse_;
};

} // namespace tolvi
