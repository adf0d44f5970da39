#pragma once

#include "TolviPlatform/Application/WindowServices.h"

#include <memory>

namespace tolvi {

/// Any X client may destroy a window of another. One of ours that is destroyed so is closed, as by its close button:
/// the toolkit would go on taking it for open, and showing it again would show nothing.
class XWindowServices final : public WindowServices {
public:
    XWindowServices();
    ~XWindowServices() override;

    void setCapturable(QWidget& window, bool capturable) override;
    Subscription showStatusItem(const QIcon& icon, StatusItem item) override;
    std::unique_ptr<WebView> makeWebView(WebView::Delegate delegate) override;

private:
    class DestroyedWindows;
    std::unique_ptr<DestroyedWindows> destroyed_;
};

} // namespace tolvi
