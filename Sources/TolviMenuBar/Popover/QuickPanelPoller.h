#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHostKit/API/QuickPanelAPI.h"

#include <functional>

#include <QObject>

namespace tolvi {

class HostProcess;

/// The host's latest snapshot for the quick panel. It has no timer and never retries; a reply that is no snapshot
/// leaves the last one in place. Replies are decoded on a thread of their own, so that the panel never waits for one.
class QuickPanelPoller : public QObject {
public:
    QuickPanelPoller(HostProcess& host, std::function<void()> changed) : host_(host), changed_(std::move(changed)) {}

    const std::optional<QuickPanelAPI::Snapshot>& snapshot() const { return snapshot_; }
    /// Skipped while a switch is being written.
    void refresh();
    /// The switch moves only once the host says so.
    void set(const QuickPanelAPI::Switch& change);

private:
    using Decoded = std::function<void(const std::optional<QuickPanelAPI::Snapshot>&)>;
    /// Hands a snapshot, or none, back to the main thread; a reply that is not a success hands nothing.
    void decode(const HostReply& reply, Decoded then);
    void keep(const std::optional<QuickPanelAPI::Snapshot>& snapshot);
    void publish(const std::optional<QuickPanelAPI::Snapshot>& snapshot);

    HostProcess& host_;
    std::function<void()> changed_;
    std::optional<QuickPanelAPI::Snapshot> snapshot_;
    int writing_ = 0;
    /// A poll that left before the latest write tells of the old state, however late it answers.
    std::uint64_t writesSent_ = 0;
    SerialQueue decoder_{"io.tolvi.panel.decode"};
};

} // namespace tolvi
