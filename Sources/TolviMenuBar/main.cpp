#include "TolviLinux/Application/LinuxApplicationPlatform.h"
#include "TolviLinux/Application/SingleInstance.h"
#include "TolviMenuBar/AppDelegate.h"

#include <QApplication>
#include <unistd.h>

namespace tolvi {
namespace {

/// It leaves by `_exit`, since the threads of the toolkit and the web engine are still alive.
[[noreturn]] void run(char* program, SingleInstance& instance, const std::vector<Path>& files) {
    // The other arguments are files, which Qt must not take for its options.
    int argumentCount = 1;
    std::array<char*, 2> arguments{program, nullptr};
    const QApplication application(argumentCount, arguments.data());
    QApplication::setApplicationName("Tolvi");

    const auto platform = makeLinuxApplicationPlatform();
    AppDelegate delegate(*platform, ReleaseSetup::ofThisBuild());
    // When the X server goes, as at a logout, a library calls `exit`. The host must not outlive that.
    on_exit(
        [](int status, void* owner) {
            static_cast<AppDelegate*>(owner)->abandonHost();
            _exit(status);
        },
        &delegate);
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
    case SingleInstance::Role::first: run(argv[0], instance, files);
    case SingleInstance::Role::handedOver: return EXIT_SUCCESS;
    case SingleInstance::Role::failed: break;
    }
    logLine("Tolvi could neither start nor reach the copy that is running");
    return EXIT_FAILURE;
}
