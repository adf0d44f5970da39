#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

/// `origin` is the desktop's corner in the root window.
WindowRow windowRow(const XWindow& window, const AppIdentity& identity, Point origin);

/// A window's number and its handle are both the id of the client's own window, not of its frame.
class XWindows final : public Windows {
public:
    XWindows(XConnection& x, AppIdentities& identities) : x_(x), identities_(identities) {}

    std::optional<std::vector<WindowRow>> list(Scope scope) override;
    std::optional<WindowRow> find(WindowId id) override;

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
    /// Sends a request about a window that exists, and waits for the window manager.
    template <class Request>
    WindowError perform(WindowHandle handle, Request request);

    XConnection& x_;
    AppIdentities& identities_;
};

} // namespace tolvi
