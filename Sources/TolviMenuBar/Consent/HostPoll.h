#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

#include <functional>

#include <QTimer>

namespace tolvi {

class HostProcess;

/// Asks the host for one status every 1.5 s, one request at a time.
class HostPoll : public QObject {
public:
    enum class DuringAlerts { paused, running };
    using Builder = std::optional<HostRequest> (*)(std::string_view endpoint, std::string_view ticket);
    /// Gets nothing, at each tick, while the host is not running.
    using Handler = std::function<void(const std::optional<HostReply>&)>;

    HostPoll(HostProcess& host, Builder builder, DuringAlerts duringAlerts, Handler handler);

    void start();
    void stop() { timer_.stop(); }
    /// Now, or as soon as the request that is under way has been answered.
    void refresh();
    /// Sends a command, whose effect the poll that follows it will show.
    void command(const std::optional<HostRequest>& request);

private:
    HostProcess& host_;
    Builder builder_;
    Handler handler_;
    QTimer timer_;
    bool isPolling_ = false;
    bool wantsAnother_ = false;
};

} // namespace tolvi
