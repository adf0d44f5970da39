#pragma once

#include "TolviHostKit/Studio/StudioCaptureGuard.h"
#include "TolviHostKit/Studio/StudioLink.h"
#include "TolviMenuBar/Studio/StudioBridge.h"
#include "TolviPlatform/Application/WebView.h"

#include <memory>

#include <QTimer>

namespace tolvi {

/// The application's one ordinary window: the host's Studio pages, kept to their own origin, and kept out of captures
/// unless the guard lets them in. Window and page exist only while it is open.
class StudioWindowController : public QObject {
public:
    StudioWindowController(AppContext& context, SystemSetup& setup);
    ~StudioWindowController() override;

    bool isOpen() const { return window_ != nullptr; }
    /// An open window is not reloaded. Without a running host this only beeps.
    void open(std::string_view screen = {});
    /// Saves where it was.
    void close();

private:
    bool create(std::string_view screen);
    WebView::Delegate pageDelegate();
    void bringToFront();
    /// Whether the window may load the address. One that belongs outside is opened there.
    bool route(const std::string& url);
    void follow(WebView::Navigation navigation);
    void receive(const WebView::Message& message, const WebView::Reply& reply);
    void apply(StudioCaptureGuard::Sharing sharing);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& context_;
    StudioBridge bridge_;
    std::optional<StudioLink::Addresses> ownAddresses_;
    int port_ = HostEndpoint::defaultPort;
    StudioCaptureGuard capture_;
    StudioCaptureGuard::Sharing applied_ = StudioCaptureGuard::Sharing::blocked;
    QTimer captureWatchdog_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<WebView> webView_; ///< Its widget lies in the window, so it goes first.
};

} // namespace tolvi
