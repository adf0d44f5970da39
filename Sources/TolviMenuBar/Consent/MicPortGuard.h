#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviMenuBar/Overlays/Alerts.h"

#include <vector>

#include <QTimer>

namespace tolvi {

struct AppContext;

/// On a computer with other users, another user's socket can hold the microphone's port, and what the host sends there
/// would be heard in their session. So while it does, the phone's microphone does not start: an allowed request waits
/// for the port to come free, and one that the host started by itself, on a remembered answer, is stopped. A warning
/// names the holder.
class MicPortGuard {
public:
    /// An allowed request waits at most this long for the port, as long as it waited to be answered.
    explicit MicPortGuard(AppContext& context, Seconds patience = 60s);

    /// Before a question is asked, so that the user knows what the answer would do.
    void warnIfHeld();
    /// Whether `start` must wait. Then it runs once the port is free, unless the wait lapses or `forget` comes first.
    bool holdsBack(std::function<void()> start);
    /// The host started the microphone without asking.
    void started();
    /// The stream ended: a waiting start lapses.
    void forget();

private:
    /// The holder's name, when another user holds the port.
    std::optional<std::string> holder();
    void warn(const std::string& user, bool wasStopped);
    void check();

    AppContext& context_;
    Seconds patience_;
    std::vector<std::function<void()>> waiting_;
    Seconds waitingSince_{}; ///< Of the latest.
    OpenAlert alert_;
    QTimer poll_;
};

} // namespace tolvi
