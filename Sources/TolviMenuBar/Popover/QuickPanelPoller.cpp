#include "TolviMenuBar/Popover/QuickPanelPoller.h"

#include "TolviMenuBar/Host/HostProcess.h"

namespace tolvi {

void QuickPanelPoller::refresh() {
    if (writing_ > 0) return;
    const auto request = QuickPanelAPI::snapshotRequest(host_.endpoint(), host_.ticket());
    if (!request) return publish(std::nullopt);
    host_.send(request, this, [this, writesBefore = writesSent_](const HostReply& reply) {
        if (writesSent_ == writesBefore) take(reply);
    });
}

void QuickPanelPoller::set(const QuickPanelAPI::Switch& change) {
    const auto request = QuickPanelAPI::switchRequest(host_.endpoint(), host_.ticket(), change);
    if (!request) return;
    ++writing_;
    ++writesSent_;
    host_.send(request, this, [this](const HostReply& reply) {
        --writing_;
        take(reply);
    });
}

void QuickPanelPoller::take(const HostReply& reply) {
    if (reply.status != HostReply::ok) return;
    if (const auto decoded = QuickPanelAPI::parse(reply.body)) publish(decoded);
}

void QuickPanelPoller::publish(const std::optional<QuickPanelAPI::Snapshot>& snapshot) {
    if (std::exchange(snapshot_, snapshot) != snapshot) changed_();
}

} // namespace tolvi
