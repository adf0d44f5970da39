#pragma once

#include "TolviHostKit/Sharing/ScreenAPI.h"
#include "TolviMenuBar/Consent/HostPoll.h"
#include "TolviMenuBar/Consent/SharingPill.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPanel/QuickPanel/QuickPanelModel.h"

namespace tolvi {

struct AppContext;

/// A device showing this computer's screen: asks before it does, shows a pill while it does, starts and stops it.
class ScreenSharing {
public:
    explicit ScreenSharing(AppContext& context);

    /// The status is no longer what it was.
    std::function<void()> onChange = [] {};

    void start() { poll_.start(); }
    void stop();

    bool isSharing() const { return status_ && status_->sharing(); }
    /// Unless there is exactly one phone, the user picks the device in Studio.
    void startSharing();
    void stopSharing();
    std::optional<QuickPanelModel::ScreenLine> panelLine() const;

private:
    void apply(const std::optional<ScreenAPI::Status>& status);
    void askConsent(const ScreenAPI::Status::Pending& pending);
    HUDMessage sharingMessage() const;

    AppContext& context_;
    std::optional<ScreenAPI::Status> status_;
    SharingPill pill_{SharingPill::Kind::screen, [this] { stopSharing(); }};
    ScreenAPI::ConsentQueue consentQueue_;
    OpenAlert alert_;
    HostPoll poll_;
};

} // namespace tolvi
