#include "TolviLinux/Application/WebEngine/WebEngine.h"

#include "TolviLinux/Application/WebEngine/PageChannel.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

namespace tolvi {
namespace {

constexpr std::chrono::seconds loadTimeout{60};

/// Runs in every frame before the frame's own scripts. %1 is Qt's channel script, and %2 the handler's name.
constexpr const char* bridgeScript = R"js((() => {
  %1
  const refusal = () => new Error('refused');
  let postMessage = () => Promise.reject(refusal());
  if (window === window.top) {
    const waiting = new Map();
    const connected = new Promise((resolve) => new QWebChannel(qt.webChannelTransport, ({ objects: { page } }) => {
      page.replied.connect((id, json) => waiting.get(id)?.(json));
      page.committed();
      resolve(page);
    }));
    postMessage = (value) => new Promise((resolve, reject) => {
      const json = JSON.stringify(value) ?? 'null';
      // Not a count, which a late reply to the previous document would match.
      const id = crypto.getRandomValues(new Uint32Array(2)).join();
      waiting.set(id, (reply) => {
        waiting.delete(id);
        reply ? resolve(JSON.parse(reply)) : reject(refusal());
      });
      connected.then((page) => page.post(id, json));
    });
  }
  window.webkit = { messageHandlers: { %2: { postMessage } } };
})();)js";

std::unique_ptr<QWebEngineProfile> makeOffTheRecordProfile() {
    // Drawing with the graphics card would need an OpenGL context from the application's very start.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // To describe that context in its log, Qt 6.4 would follow a null pointer.
    QLoggingCategory::setFilterRules("qt.webenginecontext=false");
    // The engine refuses to start as root with its sandbox. It reads this once, and no child of ours should inherit it.
    constexpr const char* noSandbox = "QTWEBENGINE_DISABLE_SANDBOX";
    if (geteuid() == 0) qputenv(noSandbox, "1");
    auto profile = std::make_unique<QWebEngineProfile>();
    qunsetenv(noSandbox);
    return profile;
}

class EngineView final : public WebView {
public:
    explicit EngineView(Delegate delegate) : delegate_(std::move(delegate)) {
        QWebEngineSettings* settings = page_.settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        // So that an address such as "mailto:" reaches the delegate, which never lets the engine have it.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        timeout_.setSingleShot(true);
        timeout_.callOnTimeout(&view_, &QWebEngineView::stop);
        watchNavigation();
        installBridge();
        view_.setPage(&page_);
    }

    ~EngineView() override { page_.disconnect(&channelEnd_); }

    QWidget& widget() override { return view_; }
    void run(const std::string& script) override { page_.runJavaScript(QString::fromStdString(script)); }

    void load(const std::string& url) override {
        page_.setBackgroundColor(view_.palette().color(QPalette::Window));
        page_.load(QUrl::fromEncoded(QByteArray::fromStdString(url)));
        timeout_.start(loadTimeout);
    }

private:
    void watchNavigation() {
        QObject::connect(&page_, &QWebEnginePage::navigationRequested, &channelEnd_,
                         [this](QWebEngineNavigationRequest& request) {
                             if (!delegate_.mayLoad(request.url().toEncoded().toStdString())) return request.reject();
                             request.accept();
                             if (request.isMainFrame()) report(Navigation::started);
                         });
        QObject::connect(&page_, &QWebEnginePage::newWindowRequested, &channelEnd_,
                         [this](const QWebEngineNewWindowRequest& request) {
                             delegate_.wantsWindow(request.requestedUrl().toEncoded().toStdString());
                         });
        QObject::connect(&page_, &QWebEnginePage::loadingChanged, &channelEnd_,
                         [this](const QWebEngineLoadingInfo& info) {
                             if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                                 info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
                                 report(Navigation::failed);
                             }
                         });
        QObject::connect(&page_, &QWebEnginePage::renderProcessTerminated, &channelEnd_,
                         [this] { report(Navigation::crashed); });
    }

    void installBridge() {
        // A document connects once, as soon as it is created, so the address then is the sender's for all it posts.
        channelEnd_.onCommitted = [this] {
            senderOrigin_ = page_.url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
            report(Navigation::committed);
        };
        channelEnd_.onPosted = [this](const QString& id, const QString& json) { receive(id, json); };
        channel_.registerObject("page", &channelEnd_);
        page_.setWebChannel(&channel_);

        QFile library(":/qtwebchannel/qwebchannel.js");
        library.open(QIODevice::ReadOnly);
        QWebEngineScript script;
        script.setSourceCode(
            QString(bridgeScript)
                .arg(QString::fromUtf8(library.readAll()), QString::fromStdString(delegate_.handlerName)));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        page_.scripts().insert(script);
    }

    void report(Navigation navigation) {
        if (navigation != Navigation::started) timeout_.stop();
        delegate_.navigated(navigation);
    }

    void receive(const QString& id, const QString& json) {
        const Message message{senderOrigin_.toEncoded().toStdString(), json.toStdString()};
        delegate_.received(message, [end = QPointer(&channelEnd_), id](const std::optional<std::string>& reply) {
            if (end) Q_EMIT end->replied(id, QString::fromStdString(reply.value_or("")));
        });
    }

    Delegate delegate_;
    QUrl senderOrigin_;
    QTimer timeout_;
    PageChannel channelEnd_;
    QWebChannel channel_;
    std::unique_ptr<QWebEngineProfile> profile_ = makeOffTheRecordProfile();
    QWebEnginePage page_{profile_.get()};
    QWebEngineView view_;
};

} // namespace
} // namespace tolvi

tolvi::WebView* tolviMakeWebView(const tolvi::WebView::Delegate& delegate) {
    return new tolvi::EngineView(delegate);
}
