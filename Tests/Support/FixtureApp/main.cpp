// A window that tells what it receives, one JSON line each, named by "kind":
//
//   ready   id, frames: once it is painted and active
//   key     down, key (the keysym's name), keycode, state (the X modifier mask)
//   button  down, button, x, y, state; buttons 4 to 7 are the wheel
//   move    x, y, state
//   closed
//   state   text, password: the answer to the command "state", after all earlier X events
//
// Options: --title, --class, --color, --frame x,y,w,h, --focus text|password|button, --plain (no widgets),
// --tabs (the widgets on the first page of a tab widget), --frameless, --deaf (never answers _NET_WM_PING), --late ms
// (hands its widgets each click and key that long after it came, as a browser's page in another process takes them,
// while it answers the window manager at once), --off-bus (never joins the accessibility bus). Commands on standard
// input: "state", "focus <widget>", "title <text>", "window <title>" (opens another, empty one), "round" (cuts
// the corners away).

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/Values/Json.h"

#include <array>
#include <deque>
#include <memory>
#include <string_view>
#include <thread>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <fcntl.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace tolvi {
namespace {

xcb_atom_t intern(xcb_connection_t* x, std::string_view name) {
    const auto cookie = xcb_intern_atom(x, false, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(x, cookie, nullptr),
                                                                         std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void report(const char* kind, Json fields = Json::object()) {
    static_cast<void>(writeLine(standardOutput, fields.set("kind", kind).text()));
}

Json frameOf(const QWidget& widget) {
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    return Json::object({{"x", origin.x()}, {"y", origin.y()}, {"width", widget.width()}, {"height", widget.height()}});
}

int xState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? XCB_MOD_MASK_SHIFT : 0) |
           (modifiers & Qt::ControlModifier ? XCB_MOD_MASK_CONTROL : 0) |
           (modifiers & Qt::AltModifier ? XCB_MOD_MASK_1 : 0);
}

void reportKey(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return;
    std::array<char, 64> name{};
    xkb_keysym_get_name(event.nativeVirtualKey(), name.data(), name.size());
    report("key", Json::object({{"down", event.type() == QEvent::KeyPress},
                                {"key", name.data()},
                                {"keycode", event.nativeScanCode()},
                                {"state", event.nativeModifiers()}}));
}

Json pointerFields(const QSinglePointEvent& event) {
    const QPoint position = event.globalPosition().toPoint();
    return Json::object({{"x", position.x()}, {"y", position.y()}, {"state", xState(event.modifiers())}});
}

void reportButton(const QSinglePointEvent& event, int button, bool down) {
    report("button", pointerFields(event).set("button", button).set("down", down));
}

void reportMouse(const QMouseEvent& event) {
    const int button = event.button() == Qt::LeftButton ? 1 : event.button() == Qt::MiddleButton ? 2 : 3;
    reportButton(event, button, event.type() == QEvent::MouseButtonPress);
}

void reportWheel(const QWheelEvent& event) {
    const QPoint angle = event.angleDelta();
    if (angle.y() != 0) reportButton(event, angle.y() > 0 ? 4 : 5, true);
    if (angle.x() != 0) reportButton(event, angle.x() > 0 ? 6 : 7, true);
}

class Fixture final : public QWidget {
public:
    explicit Fixture(const QCommandLineParser& options) : late_(options.value("late").toInt()) {
        setWindowTitle(options.value("title"));
        setWindowFlag(Qt::FramelessWindowHint, options.isSet("frameless"));
        QPalette colors = palette();
        colors.setColor(QPalette::Window, QColor(options.value("color")));
        setPalette(colors);

        password_.setEchoMode(QLineEdit::Password);
        if (!options.isSet("plain")) {
            // Toolkits mark the current tab and the page focused too, which hides the focus itself.
            QWidget* page = this;
            if (options.isSet("tabs")) {
                auto* tabs = new QTabWidget;
                page = new QWidget;
                tabs->addTab(page, "Fields");
                tabs->addTab(new QWidget, "Other");
                (new QVBoxLayout(this))->addWidget(tabs);
            }
            auto* column = new QVBoxLayout(page);
            for (const char* name : {"text", "password", "button"}) column->addWidget(&widget(name));
            widget(options.value("focus")).setFocus();
        }
        const QStringList frame = options.value("frame").split(',');
        setGeometry(frame.value(0).toInt(), frame.value(1).toInt(), frame.value(2).toInt(), frame.value(3).toInt());

        clock_.start();
        show();
        windowHandle()->installEventFilter(this);
    }

    void perform(const QString& line) {
        const QString command = line.section(' ', 0, 0);
        const QString argument = line.section(' ', 1);
        if (command == "focus") widget(argument).setFocus();
        if (command == "title") setWindowTitle(argument);
        if (command == "round") setMask(QRegion(rect(), QRegion::Ellipse));
        if (command == "window") {
            extra_.setWindowTitle(argument);
            extra_.show();
        }
        if (command != "state") return;
        // A message to itself through the server comes after every event that the server sent before it. The widgets
        // have those once the message has been taken in, and the report is queued behind them.
        auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_client_message_event_t mark{.response_type = XCB_CLIENT_MESSAGE,
                                              .format = 32,
                                              .window = static_cast<xcb_window_t>(winId()),
                                              .type = markAtom(x)};
        xcb_send_event(x, false, mark.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&mark));
        xcb_flush(x);
    }

    void reportState() {
        // What came before the question is answered for once it has reached the widgets.
        if (!held_.empty()) {
            isStateAsked_ = true;
            return;
        }
        report("state", Json::object({{"text", text_.toPlainText().toStdString()},
                                      {"password", password_.text().toStdString()}}));
    }

    static xcb_atom_t markAtom(xcb_connection_t* x) {
        static const xcb_atom_t atom = intern(x, "_TOLVI_FIXTURE_STATE");
        return atom;
    }
    static xcb_atom_t pingAtom(xcb_connection_t* x) {
        static const xcb_atom_t atom = intern(x, "_NET_WM_PING");
        return atom;
    }

private:
    QWidget& widget(const QString& name) {
        if (name == "password") return password_;
        if (name == "button") return button_;
        return text_;
    }

    void announceWhenActive() {
        if (!isActiveWindow()) return QTimer::singleShot(5, this, &Fixture::announceWhenActive);
        QGuiApplication::sync();
        const Json frames = Json::object({{"window", frameOf(*this)},
                                          {"text", frameOf(text_)},
                                          {"password", frameOf(password_)},
                                          {"button", frameOf(button_)}});
        report("ready", Json::object({{"id", winId()}, {"frames", frames}}));
    }

    void paintEvent(QPaintEvent*) override {
        if (!std::exchange(isPainted_, true)) QTimer::singleShot(0, this, &Fixture::announceWhenActive);
    }

    void closeEvent(QCloseEvent*) override { report("closed"); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (late_ > 0 && !isReplaying_ && isInput(event->type())) {
            held_.push_back({clock_.elapsed() + late_, std::unique_ptr<QEvent>(event->clone())});
            if (held_.size() == 1) QTimer::singleShot(late_, this, &Fixture::replay);
            return true;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: reportKey(*static_cast<QKeyEvent*>(event)); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: reportMouse(*static_cast<QMouseEvent*>(event)); break;
        case QEvent::MouseMove: report("move", pointerFields(*static_cast<QMouseEvent*>(event))); break;
        case QEvent::Wheel: reportWheel(*static_cast<QWheelEvent*>(event)); break;
        default: break;
        }
        return false;
    }

    static bool isInput(QEvent::Type type) {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: return true;
        default: return false;
        }
    }

    void replay() {
        while (!held_.empty() && held_.front().due <= clock_.elapsed()) {
            const std::unique_ptr<QEvent> event = std::move(held_.front().event);
            held_.pop_front();
            isReplaying_ = true;
            QCoreApplication::sendEvent(windowHandle(), event.get());
            isReplaying_ = false;
        }
        if (!held_.empty()) {
            QTimer::singleShot(static_cast<int>(std::max<qint64>(held_.front().due - clock_.elapsed(), 0)), this,
                               &Fixture::replay);
        } else if (std::exchange(isStateAsked_, false)) {
            reportState();
        }
    }

    struct Held {
        qint64 due = 0;
        std::unique_ptr<QEvent> event;
    };
    const int late_ = 0;
    QElapsedTimer clock_;
    std::deque<Held> held_;
    bool isReplaying_ = false;
    bool isStateAsked_ = false;

    QPlainTextEdit text_;
    QLineEdit password_;
    QPushButton button_{"Press"};
    QWidget extra_;
    bool isPainted_ = false;
};

/// Hands the fixture its own messages, which say that the events before them have been taken in.
class MarkFilter final : public QAbstractNativeEventFilter {
public:
    MarkFilter(Fixture& fixture, bool isDeaf) : fixture_(fixture), isDeaf_(isDeaf) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (isDeaf_ && client->format == 32 && client->data.data32[0] == Fixture::pingAtom(x)) return true;
        if (client->type != Fixture::markAtom(x)) return false;
        QMetaObject::invokeMethod(
            &fixture_, [this] { fixture_.reportState(); }, Qt::QueuedConnection);
        return true;
    }

private:
    Fixture& fixture_;
    bool isDeaf_ = false;
};

} // namespace
} // namespace tolvi

int main(int argc, char** argv) {
    QStringList words;
    for (int i = 0; i < argc; ++i) words << QString::fromUtf8(argv[i]);
    QCommandLineParser options;
    options.addOptions({{"title", "", "text", "Fixture"},
                        {"class", "", "name", "Fixture"},
                        {"color", "", "name", "#d0d0d0"},
                        {"frame", "", "x,y,w,h", "100,100,400,300"},
                        {"focus", "", "widget", "text"},
                        {"plain", "No widgets"},
                        {"tabs", "The widgets in a tab widget"},
                        {"frameless", "No decoration"},
                        {"deaf", "Never answers the window manager's ping"},
                        {"late", "", "ms", "0"},
                        {"off-bus", "Never speaks AT-SPI, as a program without an accessible tree"}});
    if (!options.parse(words)) qFatal("%s", qPrintable(options.errorText()));

    // Qt makes WM_CLASS of these two, and must not take the options above for its own.
    qputenv("RESOURCE_NAME", options.value("class").toUtf8());
    if (options.isSet("off-bus")) qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication::setApplicationName(options.value("class"));
    int qtArgc = 1;
    const QApplication application(qtArgc, argv);
    QApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication::setCursorFlashTime(0);

    // Room for all reports of a test that reads them only at its end.
    fcntl(tolvi::standardOutput, F_SETPIPE_SZ, 1 << 20);

    tolvi::Fixture fixture(options);
    tolvi::MarkFilter marks(fixture, options.isSet("deaf"));
    QCoreApplication::instance()->installNativeEventFilter(&marks);
    std::thread([&] {
        tolvi::LineReader commands(tolvi::standardInput, 4096);
        while (const auto line = commands.next()) {
            QMetaObject::invokeMethod(&fixture,
                                      [&fixture, text = QString::fromStdString(*line)] { fixture.perform(text); });
        }
    }).detach();
    std::_Exit(QApplication::exec());
}
