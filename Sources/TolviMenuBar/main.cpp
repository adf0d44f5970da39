#include "TolviLinux/Application/DisplayLoss.h"
#include "TolviLinux/Application/LinuxApplicationPlatform.h"
#include "TolviLinux/Application/SingleInstance.h"
#include "TolviMenuBar/AppDelegate.h"

#include <atomic>
#include <csignal>

#include <QApplication>
#include <unistd.h>

namespace tolvi {
namespace {

/// The exit status without a display, as the helper's input verbs give.
constexpr int noDisplay = 3;

/// When the X server goes, as at a logout, a library calls `exit`, and the toolkit's threads may crash meanwhile. The
/// host must outlive neither. Both ways come here once, and only what is safe in a signal handler follows.
void abandonHostOnce(AppDelegate& delegate) {
    static std::atomic_flag abandoned;
    if (!abandoned.test_and_set()) delegate.abandonHost();
}

AppDelegate* crashingOwner = nullptr;

void abandonHostOnCrash(AppDelegate& delegate) {
    crashingOwner = &delegate;
    struct sigaction action {};
    action.sa_handler = [](int number) {
        abandonHostOnce(*crashingOwner);
        // The disposition is the default again, so this ends the process as the crash would have.
        raise(number);
    };
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (const int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(fatal, &action, nullptr);
}

/// It leaves by `_exit`, since the threads of the toolkit and the web engine are still alive.
[[noreturn]] void run(char* program, SingleInstance& instance, const std::vector<Path>& files) {
    // The other arguments are files, which Qt must not take for its options.
    int argumentCount = 1;
    std::array<char*, 2> arguments{program, nullptr};
    DisplayLoss::watch();
    const QApplication application(argumentCount, arguments.data());
    QApplication::setApplicationName("Tolvi");

    const auto platform = makeLinuxApplicationPlatform();
    AppDelegate delegate(*platform, ReleaseSetup::ofThisBuild());
    on_exit(
        [](int status, void* owner) {
            abandonHostOnce(*static_cast<AppDelegate*>(owner));
            _exit(status);
        },
        &delegate);
    DisplayLoss::started([&delegate] { abandonHostOnce(delegate); });
    abandonHostOnCrash(delegate);
    delegate.start();
    delegate.receive(files);
    instance.serve([&delegate](const std::vector<Path>& more) {
        QMetaObject::invokeMethod(&delegate,
                                  [&delegate, more] { more.empty() ? delegate.reopen() : delegate.receive(more); });
    });

    const int status = QApplication::exec();
    delegate.shutDown();
    _exit(status);
}

} // namespace
} // namespace tolvi

int main(int argc, char** argv) {
    using namespace tolvi;
    ignoreBrokenPipes();
    const std::vector<Path> files = SingleInstance::filesAmong({argv + 1, argv + argc});
    if (argc > 1 && files.empty()) {
        logLine(PhoneSender::refusal());
        return EXIT_FAILURE;
    }
    SingleInstance instance;
    switch (instance.claim(files)) {
    case SingleInstance::Role::first:
        if (const auto missing = missingDisplay()) {
            logLine(*missing);
            return noDisplay;
        }
        run(argv[0], instance, files);
    case SingleInstance::Role::handedOver: return EXIT_SUCCESS;
    case SingleInstance::Role::failed: break;
    }
    logLine("Tolvi could neither start nor reach the copy that is running");
    return EXIT_FAILURE;
}
