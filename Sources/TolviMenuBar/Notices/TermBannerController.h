#pragma once

#include "TolviHostKit/Sharing/TermAPI.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviMenuBar/Overlays/NoticePanel.h"

#include <QTimer>

namespace tolvi {

struct AppContext;

/// Two pills: a banner while phones have terminals open, and below it whatever a phone is asking for.
class TermBannerController {
public:
    explicit TermBannerController(AppContext& context);

    void handle(const HostEvent& event);
    /// The banner alone: a request ends by its own time.
    void hideBanner() { banner_.dismiss(); }

private:
    using Ask = HostEvent::TermAsk;

    void showBanner(const std::vector<HostEvent::TermDevice>& devices);
    void showRequest(const Ask& ask, const std::string& device);
    void showReferral(const std::string& text, const std::string& button, std::string_view screen);
    void showAsk(const Pill& pill, std::chrono::seconds stay);
    void hideAsk();
    void confirm(const Ask& ask, TermAPI::Answer choice, const std::string& device);
    void answer(const Ask& ask, TermAPI::Answer choice);

    AppContext& context_;
    NoticePanel banner_;
    NoticePanel askPanel_;
    QTimer askHide_;
    std::optional<Ask> asking_;
    OpenAlert confirming_;
};

} // namespace tolvi
