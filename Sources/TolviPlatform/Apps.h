#pragma once

#include "TolviBase/System/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvi {

using Pid = std::int32_t;

struct RunningApp {
    Pid pid = 0;
    std::optional<std::string> name;
    std::optional<std::string> bundleId;
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    bool isRegular = true; ///< An ordinary app, as against a panel or a background agent.
    bool isActive = false;
    bool isHidden = false;
};

struct AppEvent {
    enum class Kind { launched, activated, terminated };

    Kind kind = Kind::launched;
    RunningApp app;
};

/// The apps that run on the desktop; with no desktop there are none. Any thread may call it.
class Apps {
public:
    virtual ~Apps() = default;

    virtual std::vector<RunningApp> running() = 0;
    virtual std::optional<RunningApp> find(Pid pid) = 0;
    virtual std::optional<RunningApp> frontmost() = 0;
    /// Reports every change after the call.
    virtual Subscription watch(std::function<void(const AppEvent&)> report) = 0;

    // Each of these is false when the request was not accepted. The app acts on it in its own time.
    enum class Raise { frontWindow, allWindows };
    [[nodiscard]] virtual bool activate(Pid pid, Raise raise) = 0;
    [[nodiscard]] virtual bool hide(Pid pid) = 0;
    [[nodiscard]] virtual bool unhide(Pid pid) = 0;
    [[nodiscard]] virtual bool quit(Pid pid) = 0;
    [[nodiscard]] virtual bool forceQuit(Pid pid) = 0;

    // These answer for any process, app or not.
    /// Microseconds since 1970, and the same number whoever asks.
    virtual std::optional<std::int64_t> startTime(Pid pid) = 0;
    /// 0 when it cannot be read.
    virtual Pid parentPid(Pid pid) = 0;
    /// False also for a process that has ended and waits to be reaped.
    virtual bool isAlive(Pid pid) = 0;
};

} // namespace tolvi
