#pragma once

#include "TolviPlatform/Application/WindowServices.h"

namespace tolvi {

class XWindowServices final : public WindowServices {
public:
    void setCapturable(QWidget& window, bool capturable) override;
    Subscription showStatusItem(const QIcon& icon, StatusItem item) override;
    std::unique_ptr<WebView> makeWebView(WebView::Delegate delegate) override;
};

} // namespace tolvi
