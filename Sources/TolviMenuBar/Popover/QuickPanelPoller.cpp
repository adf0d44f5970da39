#include "TolviMenuBar/Popover/QuickPanelPoller.h"

#include "TolviMenuBar/Host/HostProcess.h"

namespace tolvi {

void QuickPanelPoller::refresh() {
    if (writing_ > 0) return;
    const auto request = QuickPanelAPI::snapshotRequest(host_.endpoint(), host_.ticket());
    if (!request) return publish(std::nullopt);
    host_.send(request, this, [this, writesBefore = writesSent_](const HostReply& reply) {
        if (writesSent_ != writesBefore) return;
        decode(reply, [this, writesBefore](const auto& snapshot) {
            if (writesSent_ == writesBefore) keep(snapshot);
        });
    });
}

void QuickPanelPoller::set(const QuickPanelAPI::Switch& change) {
    const auto request = QuickPanelAPI::switchRequest(host_.endpoint(), host_.ticket(), change);
    if (!request) return;
    ++writing_;
    ++writesSent_;
    host_.send(request, this, [this](const HostReply& reply) {
        --writing_;
        decode(reply, [this](const auto& snapshot) { keep(snapshot); });
    });
}

void QuickPanelPoller::decode(const HostReply& reply, Decoded then) {
    if (reply.status != HostReply::ok) return;
    decoder_.async([this, body = reply.body, then = std::move(then)] {
        QMetaObject::invokeMethod(this, [then, snapshot = QuickPanelAPI::parse(body)] { then(snapshot); });
    });
}

void QuickPanelPoller::keep(const std::optional<QuickPanelAPI::Snapshot>& snapshot) {
    if (snapshot) publish(snapshot);
}

void QuickPanelPoller::publish(const std::optional<QuickPanelAPI::Snapshot>& snapshot) {
    if (std::exchange(snapshot_, snapshot) != snapshot) changed_();
}

} // namespace tolvi
