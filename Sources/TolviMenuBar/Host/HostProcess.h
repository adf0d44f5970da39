#pragma once

#include "TolviHostKit/Launch/HostBanner.h"
#include "TolviHostKit/Launch/HostLaunchPlan.h"
#include "TolviHostKit/Launch/RestartBackoff.h"
#include "TolviMenuBar/Host/HostSender.h"
#include "TolviMenuBar/Host/PairCodeKeeper.h"

#include <QTimer>

namespace tolvi {

class HostChild;

/// Keeps the host running, and holds what is needed to talk to it:
///
///     host.send(ScreenAPI::stopRequest(host.endpoint(), host.ticket()));
///     host.send(ListenAPI::statusRequest(host.endpoint(), host.ticket()), this, [this](const HostReply& reply) {...});
///
/// It echoes the host's output, so the program must ignore broken pipes.
class HostProcess : public HostSender {
    Q_OBJECT

public:
    struct Status {
        enum Phase { restarting, starting, running, stopped, unavailable };

        Phase phase = stopped;
        int secondsLeft = 0; ///< Until the next launch, while `restarting`.

        bool operator==(const Status&) const = default;
    };

    /// Looks for the host from where this program is installed, with this program's environment.
    HostProcess();
    explicit HostProcess(std::optional<HostLaunchPlan> plan);

    void start();
    /// At once, with the back-off forgotten.
    void restart();
    /// A host that ignores SIGTERM is killed after two seconds. Without `wait` the status changes when it has gone.
    void stop(bool wait);
    /// For a process that is leaving at once, as when a library calls `exit`: the host is stopped as ever, but
    /// nothing here waits for it.
    void abandon();

    Status status() const { return status_; }
    bool isRunning() const { return status_.phase == Status::running; }
    /// Of the latest launch, also after it has ended.
    const HostBanner& banner() const { return banner_; }
    const std::string& endpoint() const { return banner_.endpoint; }
    const std::string& lastError() const { return lastError_; }
    const std::optional<HostLaunchPlan>& plan() const { return plan_; }

    /// A new one at each call, good for one request. Empty before the first launch.
    std::string ticket() const;
    /// With a new ticket. Nothing unless the host is running.
    std::optional<std::string> studioURL(std::string_view screen = {}) const;

    PairCodeKeeper& pairing() { return pairing_; }
    const PairCodeKeeper& pairing() const { return pairing_; }

Q_SIGNALS:
    /// The status, the endpoint, the PIN, the last error or what `pairing()` shows is no longer what it was. A slot
    /// that starts or stops the host must be connected through the queue.
    void changed();

private:
    void launch();
    void consume(const std::string& text);
    void noteComplaint(const std::string& text);
    void exited(int code);
    void scheduleRestart();
    void cancelRestart();
    void countDown();

    template <class T>
    void publish(T& property, T value) {
        if (std::exchange(property, value) != value) Q_EMIT changed();
    }

    std::optional<HostLaunchPlan> plan_;
    Status status_;
    HostBanner banner_;
    std::string lastError_;

    HostChild* process_ = nullptr;
    bool wantRunning_ = false;
    std::string studioSecret_;
    BannerRedactor redactor_;

    RestartBackoff backoff_;
    Seconds startedAt_{};
    Seconds restartAt_{};
    QTimer restartWork_;
    QTimer countdown_;

    PairCodeKeeper pairing_{*this};
};

} // namespace tolvi
