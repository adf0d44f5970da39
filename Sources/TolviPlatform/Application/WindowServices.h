#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/Subscription.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Application/WebView.h"

#include <vector>

class QIcon;

namespace tolvi {

struct StatusItem {
    std::string label;
    /// With the item's frame on the screen, in the toolkit's coordinates.
    std::function<void(Rect frame)> pressed;
    /// At least one.
    std::function<void(const std::vector<Path>& files)> dropped;
};

/// What the application's windows need of the desktop beyond the toolkit.
class WindowServices {
public:
    virtual ~WindowServices() = default;

    /// Every window is left out of screen captures until this lets it in. In effect when it returns.
    virtual void setCapturable(QWidget& window, bool capturable) = 0;
    /// Shown for as long as the result lives.
    [[nodiscard]] virtual Subscription showStatusItem(const QIcon& icon, StatusItem item) = 0;
    /// Null when the web engine cannot be loaded.
    virtual std::unique_ptr<WebView> makeWebView(WebView::Delegate delegate) = 0;
};

} // namespace tolvi
