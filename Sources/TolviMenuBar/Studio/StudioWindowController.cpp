#include "TolviMenuBar/Studio/StudioWindowController.h"

#include "TolviBase/Values/Collections.h"
#include "TolviMenuBar/Shell/AppContext.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPlatform/Application/WindowServices.h"
#include "TolviPlatform/Application/Workspace.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace tolvi {
namespace {

using Sharing = StudioCaptureGuard::Sharing;

std::unique_ptr<QWidget> makeWindow(QWidget& content, const std::string& savedFrame) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Tolvi Studio");
    window->setMinimumSize(960, 640);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(18, 14, 34));
    window->setPalette(palette);
    window->setLayout(Stacks::column(0, {&content}));
    if (!window->restoreGeometry(QByteArray::fromHex(QByteArray::fromStdString(savedFrame)))) {
        const QRect room = window->screen()->availableGeometry();
        window->resize(QSize(1240, 800).boundedTo(room.size()));
        window->move(room.center() - window->rect().center());
    }
    return window;
}

} // namespace

StudioWindowController::StudioWindowController(AppContext& context, SystemSetup& setup)
    : context_(context), bridge_(context, setup, [this](bool visible) {
          apply(capture_.report(visible, Clock::wall()));
          return capture_.reply();
      }) {
    captureWatchdog_.callOnTimeout(this, [this] { apply(capture_.tick(Clock::wall())); });
}

StudioWindowController::~StudioWindowController() = default;

void StudioWindowController::open(std::string_view screen) {
    if (!isOpen()) {
        if (!create(screen)) return QApplication::beep();
    } else if (contains(StudioLink::screens, screen)) {
        webView_->run("window.tolviStudioShow && window.tolviStudioShow(\"" + std::string(screen) + "\")");
    }
    bringToFront();
}

void StudioWindowController::close() {
    if (!isOpen()) return;
    captureWatchdog_.stop();
    apply(capture_.reset(false));
    context_.settings.setStudioFrame(window_->saveGeometry().toHex().toStdString());
    webView_.reset();
    window_.reset();
}

bool StudioWindowController::create(std::string_view screen) {
    const auto url = context_.host.studioURL(screen);
    const auto port = StudioLink::port(context_.host.endpoint());
    if (!url || !port) return false;
    port_ = *port;
    webView_ = context_.platform.windowServices().makeWebView(pageDelegate());
    if (!webView_) return false;
    window_ = makeWindow(webView_->widget(), context_.settings.studioFrame());
    window_->installEventFilter(this);
    captureWatchdog_.start(1s);
    webView_->load(*url);
    return true;
}

WebView::Delegate StudioWindowController::pageDelegate() {
    return {.handlerName = "tolviShell",
            .mayLoad = [this](const std::string& url) { return route(url); },
            .wantsWindow = [this](const std::string& url) { route(url); },
            .navigated = [this](WebView::Navigation navigation) { follow(navigation); },
            .received = [this](const auto& message, const auto& reply) { receive(message, reply); }};
}

void StudioWindowController::bringToFront() {
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool StudioWindowController::route(const std::string& url) {
    if (!ownAddresses_) ownAddresses_ = StudioLink::interfaceAddresses();
    const StudioLink::Decision decision = StudioLink::decide(url, port_, *ownAddresses_);
    if (decision == StudioLink::Decision::external) context_.platform.workspace().openUrl(url);
    return decision == StudioLink::Decision::allow;
}

void StudioWindowController::follow(WebView::Navigation navigation) {
    if (navigation == WebView::Navigation::failed) return capture_.navigationFailed();
    apply(capture_.reset(navigation == WebView::Navigation::started));
}

void StudioWindowController::receive(const WebView::Message& message, const WebView::Reply& reply) {
    const std::string ownOrigin = "http://" + std::string(HostEndpoint::loopback) + ":" + std::to_string(port_);
    const auto request = SetupShellRequest::parse(Json::parse(message.json).value_or(Json()));
    if (message.origin != ownOrigin || !request) return reply(std::nullopt);
    bridge_.serve(*request, [reply](const Json& result) { reply(result.text()); });
}

void StudioWindowController::apply(Sharing sharing) {
    if (std::exchange(applied_, sharing) == sharing) return;
    context_.platform.windowServices().setCapturable(*window_, sharing == Sharing::capturable);
}

bool StudioWindowController::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && webView_) webView_->run("window.dispatchEvent(new Event('focus'))");
    // Later, since the window is in the middle of this event.
    if (event->type() == QEvent::Close) QTimer::singleShot(0, this, &StudioWindowController::close);
    return false;
}

} // namespace tolvi
