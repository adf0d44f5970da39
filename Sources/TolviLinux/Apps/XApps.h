#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviPlatform/Apps.h"

namespace tolvi {

/// A running app is a process that owns a managed window, and a regular one when that is a normal window or a dialog.
class XApps final : public Apps {
public:
    XApps(XConnection& x, AppIdentities& identities) : x_(x), identities_(identities) {}

    std::vector<RunningApp> running() override;
    std::optional<RunningApp> find(Pid pid) override;
    std::optional<RunningApp> frontmost() override;
    Subscription watch(std::function<void(const AppEvent&)> report) override;

    bool activate(Pid pid, Raise raise) override;
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    bool quit(Pid pid) override;
    bool forceQuit(Pid pid) override;

    std::optional<std::int64_t> startTime(Pid pid) override;
    Pid parentPid(Pid pid) override;
    bool isAlive(Pid pid) override;

private:
    std::vector<RunningApp> appsOwning(std::vector<XWindow> windows);
    /// Front to back.
    std::vector<XWindow> ordinaryWindows(Pid pid);

    XConnection& x_;
    AppIdentities& identities_;
    std::once_flag isBootTimeRead_;
    std::optional<std::int64_t> bootTimeUs_;
};

} // namespace tolvi
