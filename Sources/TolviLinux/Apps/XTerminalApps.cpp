#include "TolviLinux/Apps/XTerminalApps.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr Seconds windowTimeout = 10s;

std::optional<Path> emulatorFor(std::string_view app) {
    if (auto ghostty = app == "Ghostty" ? findProgram("ghostty") : std::nullopt) return ghostty;
    return findProgram("x-terminal-emulator");
}

Words launchWords(const Path& emulator, const TerminalApps::Request& request) {
    // Some emulators hand a lone word to a shell, so there are always several. The script is fixed: the command is
    // its arguments, which no shell parses.
    Words words{emulator, "-e"};
    const Words prefix = request.thenShell ? Words{"/bin/sh", "-c", R"("$@"; exec "${SHELL:-/bin/sh}")", "sh"}
                                           : Words{"nice", "-n", "0"};
    words.insert(words.end(), prefix.begin(), prefix.end());
    words.insert(words.end(), request.command.begin(), request.command.end());
    return words;
}

} // namespace

TerminalApps::Result XTerminalApps::open(const Request& request) {
    const auto emulator = emulatorFor(request.app);
    if (!emulator) return {Result::Status::notInstalled};
    const std::vector<XWindow> before = XWindow::clients(x_);
    if (!x_.isOpen() || !ChildProcess::launch({.words = launchWords(*emulator, request), .folder = request.folder}))
        return {};

    // Not by process: many emulators ask a server of theirs for the window.
    std::optional<XWindow> opened;
    const auto findNewWindow = [&] {
        for (const XWindow& window : XWindow::clients(x_)) {
            if (std::ranges::find(before, window.id, &XWindow::id) == before.end()) opened = window;
        }
        return opened.has_value();
    };
    if (!pollUntil(windowTimeout, 20ms, findNewWindow)) return {};
    XWindowManager manager(x_);
    if (request.fullScreen) manager.enterFullScreen(opened->id);
    manager.activate(opened->id);
    return {manager.settle() ? Result::Status::opened : Result::Status::failed, opened->pid};
}

std::vector<Pid> XTerminalApps::processesOn(int terminal) {
    const Path device = "/dev/pts/" + std::to_string(terminal);
    std::vector<Pid> pids;
    for (const Path& process : Files::list("/proc")) {
        std::error_code ignored;
        const auto pid = parseDigits<Pid>(process.filename().native());
        if (pid && read_symlink(process / "fd/0", ignored) == device) pids.push_back(*pid);
    }
    return pids;
}

} // namespace tolvi
