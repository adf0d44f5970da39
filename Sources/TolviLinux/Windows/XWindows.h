#pragma once

#include "TolviLinux/Windows/XWindowList.h"

namespace tolvi {

/// `origin` is the desktop's corner in the root window.
WindowRow windowRow(const XWindow& window, const AppIdentity& identity, Point origin,
                    Verdict verdict = Verdict::ordinary);
/// Menus and tooltips often have no class, and then go by that of another window of their process.
void shareClasses(std::vector<XWindow>& windows);

/// A window's number and its handle are both the id of the client's own window, not of its frame.
class XWindows final : public Windows {
public:
    XWindows(XConnection& x, AppIdentities& identities) : x_(x), identities_(identities) {}

    std::optional<std::vector<WindowRow>> list(Scope scope) override;
    std::optional<WindowRow> find(WindowId id) override;
    /// Follows the server's events from the first call of either on.
    std::shared_ptr<const std::vector<WindowRow>> onScreen() override;
    void followScreen() override;

    bool isTrusted() override;
    std::vector<WindowFacts> windowsOf(Pid pid) override;
    std::optional<WindowFacts> facts(WindowHandle window) override;
    Subscription watch(std::function<void(const WindowEvent&)> report) override;

    WindowError unminimize(WindowHandle window) override;
    WindowError raise(WindowHandle window) override;
    WindowError close(WindowHandle window) override;
    WindowError move(WindowHandle window, Point origin) override;
    WindowError resize(WindowHandle window, double width, double height) override;

private:
    WindowFacts factsOf(const XWindow& window, Point origin);
    WindowRow rowOf(const XWindow& window, Point origin, Deadline deadline);
    /// Sends a request about a window that exists, and waits for the window manager.
    template <class Request>
    WindowError perform(WindowHandle handle, Request request);

    XConnection& x_;
    AppIdentities& identities_;
    std::once_flag started_;
    std::unique_ptr<XWindowList> live_;
};

} // namespace tolvi
