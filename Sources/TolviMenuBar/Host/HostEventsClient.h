#pragma once

#include "TolviHostKit/Events/HostEventReader.h"
#include "TolviHostKit/Notices/HostEventRoutes.h"

#include <deque>

#include <QPointer>
#include <QTimer>

class QNetworkReply;

namespace tolvi {

class HostProcess;

/// Follows the host's event stream, and connects again whenever it breaks. Events are routed one at a time: while a
/// route runs a modal alert, the later ones wait.
class HostEventsClient : public QObject {
public:
    HostEventsClient(HostProcess& host, HostEventRoutes routes);
    ~HostEventsClient() override;

    /// Does nothing when already started.
    void start();
    /// An open stream ends as if it had broken.
    void stop();
    /// To be called whenever the user's preferences change.
    void preferencesChanged();

private:
    void attempt();
    void checkStatus();
    void read();
    void endAttempt();
    void routeBacklog();

    HostProcess& host_;
    HostEventRoutes routes_;
    bool wasEnabled_;
    bool isStarted_ = false;
    ReconnectDelay delay_;
    QTimer wait_;

    QPointer<QNetworkReply> reply_;
    std::optional<HostEventReader> reader_; ///< Present once the host has accepted the stream.
    /// An absent event stands for the end of a stream.
    std::deque<std::optional<HostEvent>> backlog_;
    bool isRouting_ = false;
};

} // namespace tolvi
