#pragma once

#include "TolviMenuBar/Consent/HostPoll.h"
#include "TolviMenuBar/Consent/SharingPill.h"
#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPanel/QuickPanel/QuickPanelModel.h"

#include <set>

namespace tolvi {

struct AppContext;

/// A phone playing this computer's sound: asks before it does, and shows a pill while it does.
class ListenSharing {
public:
    explicit ListenSharing(AppContext& context);

    /// The status is no longer what it was.
    std::function<void()> onChange = [] {};

    void start() { poll_.start(); }
    void stop();
    void stopListening();
    std::optional<QuickPanelModel::ListenLine> panelLine() const;

private:
    void apply(const std::optional<ListenAPI::Status>& status);
    void askNext();

    AppContext& context_;
    std::optional<ListenAPI::Status> status_;
    SharingPill pill_{SharingPill::Kind::listen, [this] { stopListening(); }};
    std::set<std::string> asked_;
    OpenAlert alert_;
    HostPoll poll_;
};

} // namespace tolvi
