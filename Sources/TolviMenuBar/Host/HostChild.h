#pragma once

#include "TolviBase/System/ChildProcess.h"
#include "TolviHostKit/Launch/HostLaunchPlan.h"
#include "TolviHostKit/Launch/OutputDecoder.h"

#include <QObject>
#include <QSocketNotifier>

namespace tolvi {

/// One launch of the host, watched from the event loop. Its end kills the process.
class HostChild : public QObject {
    Q_OBJECT

public:
    /// Throws `std::system_error` when the host cannot be started.
    HostChild(const HostLaunchPlan& plan, std::string_view secret, QObject* parent);

    // Both send SIGTERM, and SIGKILL if the host is still there after two seconds.
    void terminate();
    /// `exited` has been emitted when this returns.
    void terminateAndWait();
    /// For a process that is leaving now: the two seconds run out after it has gone.
    void terminateAfterLeaving() { process_.stopAfterLeaving(grace); }

    static constexpr std::chrono::seconds grace{2};

Q_SIGNALS:
    void printed(const std::string& text);
    /// The bytes have already been copied to our own standard error.
    void complained(const std::string& text);
    /// Comes after all that the host wrote.
    void exited(int code);

private:
    void readOutput();
    void readErrors();
    void finish();

    ChildProcess process_;
    QSocketNotifier outputWatch_;
    QSocketNotifier errorsWatch_;
    QSocketNotifier exitWatch_;
    OutputDecoder outputDecoder_;
    OutputDecoder errorsDecoder_;
};

} // namespace tolvi
