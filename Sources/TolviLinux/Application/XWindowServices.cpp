#include "TolviLinux/Application/XWindowServices.h"

#include "TolviLinux/Application/TrayItem.h"
#include "TolviLinux/Application/WebEngine/WebEngine.h"
#include "TolviLinux/Module.h"
#include "TolviLinux/X11/XConnection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

namespace tolvi {

class XWindowServices::DestroyedWindows final : public QAbstractNativeEventFilter {
public:
    DestroyedWindows() { qApp->installNativeEventFilter(this); }
    ~DestroyedWindows() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        // The toolkit's own windows are gone from it by the time it hears of their end.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() == window && widget->isVisible()) {
                QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
            }
        }
        return false;
    }
};

XWindowServices::XWindowServices() : destroyed_(std::make_unique<DestroyedWindows>()) {}

XWindowServices::~XWindowServices() = default;

void XWindowServices::setCapturable(QWidget& window, bool capturable) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    // On Qt's own connection, which keeps this in order with the window's creation and with its next picture.
    xcb_connection_t* connection = x11->connection();
    constexpr std::string_view name = "_TOLVI_SHARING";
    const XOwned<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.data()), nullptr));
    if (!atom) return;
    const std::uint32_t value = capturable ? 1 : 0;
    const auto request =
        xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                                    atom->atom, XCB_ATOM_CARDINAL, 32, 1, &value);
    const XOwned<xcb_generic_error_t> awaited(xcb_request_check(connection, request));
}

Subscription XWindowServices::showStatusItem(const QIcon& icon, StatusItem item) {
    return std::make_shared<TrayItem>(*this, icon, std::move(item));
}

std::unique_ptr<WebView> XWindowServices::makeWebView(WebView::Delegate delegate) {
    auto* make = Module::entry<decltype(tolviMakeWebView)>("TolviWebEngine", "tolviMakeWebView");
    return std::unique_ptr<WebView>(make ? make(delegate) : nullptr);
}

} // namespace tolvi
