#include "TolviLinux/Application/DisplayLoss.h"

#include "TolviBase/System/Environment.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviLinux/X11/XConnection.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

// Last: Xlib's macros would rename words of the headers above.
#include <X11/Xlib.h>

namespace tolvi::DisplayLoss {
namespace {

/// The status without a display, as the helper's input verbs give.
constexpr int noDisplay = 3;
constexpr int crashes[] = {SIGSEGV, SIGBUS, SIGABRT};

struct Held {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler previous = nullptr;
std::atomic<bool> isStarting = true;
std::mutex heldMutex;
std::vector<Held> held;
std::function<void()> beforeLeaving;
/// Made before they are needed, for the crash handler.
std::string brokeOffLine;
std::string lostLine;
/// A connection of our own held while the toolkit starts: when it has ended too, a crash of the toolkit is the
/// display's doing.
std::optional<XConnection> probe;
int probeSocket = -1;

/// Once, whichever library notices first.
[[noreturn]] void leave() {
    static std::atomic_flag isLeaving;
    // Another thread is on its way out, and neither library's handler may return.
    if (isLeaving.test_and_set()) {
        while (true) pause();
    }
    if (isStarting) {
        static_cast<void>(writeAll(standardError, brokeOffLine));
        _exit(noDisplay);
    }
    static_cast<void>(writeAll(standardError, lostLine));
    if (beforeLeaving) beforeLeaving();
    // Not `exit`: the toolkit's threads still run, and what was registered after the application would tear it down
    // under them.
    _exit(EXIT_FAILURE);
}

bool hasToolkitConnectionFailed() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection()) != 0;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // The only fatal message of a start is that no platform could be had; a display that breaks off later shows in
    // this warning, after which the toolkit would exit.
    if ((type == QtFatalMsg && isStarting) || text.startsWith("The X11 connection broke")) leave();
    if (!isStarting) {
        // What the toolkit says of a connection that has failed, before it notices, is said by our one line.
        if (previous && !hasToolkitConnectionFailed()) previous(type, context, text);
        return;
    }
    const std::scoped_lock lock(heldMutex);
    held.push_back({type, context.category ? context.category : "", text});
}

int xlibBroke(::Display*) {
    leave();
}

bool hasProbeEnded() {
    char byte = 0;
    const ssize_t peeked = recv(probeSocket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

void crashedWhileStarting(int number) {
    if (probeSocket >= 0 && hasProbeEnded()) leave();
    // Anything else is a crash as it was.
    std::signal(number, SIG_DFL);
    raise(number);
}

} // namespace

void watch() {
    const std::string display = ThisProcess::variable("DISPLAY").value_or("");
    brokeOffLine =
        "Tolvi needs a graphical session on X11, and the display " + display + " broke off while Tolvi started\n";
    lostLine = "Tolvi lost the display " + display + "\n";
    probe.emplace();
    if (probe->isOpen()) probeSocket = xcb_get_file_descriptor(probe->get());
    previous = qInstallMessageHandler(handle);
    XSetIOErrorHandler(xlibBroke);
    for (const int number : crashes) std::signal(number, crashedWhileStarting);
}

void started(std::function<void()> leaving) {
    for (const int number : crashes) std::signal(number, SIG_DFL);
    beforeLeaving = std::move(leaving);
    const std::scoped_lock lock(heldMutex);
    isStarting = false;
    probeSocket = -1;
    probe.reset();
    for (const Held& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previous) previous(message.type, context, message.text);
    }
    held.clear();
}

} // namespace tolvi::DisplayLoss
