#include "TolviLinux/Apps/XTerminalApps.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <algorithm>
#include <set>

#include <sys/syscall.h>
#include <unistd.h>

namespace tolvi {
namespace {

constexpr Seconds windowTimeout = 10s;
constexpr Seconds pollPeriod = 20ms;
/// How long a window must stay to count as opened.
constexpr Seconds closingTime = 250ms;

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
    // A window whose command ends at once can come and go between two looks at the client list, so the root's events
    // on a connection of their own tell that it showed.
    XConnection watch;
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch.get(), watch.root(), XCB_CW_EVENT_MASK, &rootEvents);
    const std::vector<XWindow> before = XWindow::clients(x_);
    if (!x_.isOpen() || !watch.sync()) return {};
    const auto launched = ChildProcess::launch({.words = launchWords(*emulator, request), .folder = request.folder});
    if (!launched) return {};
    // One that has ended and been reaped already has no handle, and has ended all the same.
    const FileDescriptor emulatorProcess(static_cast<int>(syscall(SYS_pidfd_open, *launched, 0)));
    const auto hasEmulatorEnded = [&] { return !emulatorProcess || waitReadable(emulatorProcess.get(), Deadline(0s)); };

    std::optional<XWindow> opened;
    const auto findNewWindow = [&] {
        for (const XWindow& window : XWindow::clients(x_)) {
            if (std::ranges::find(before, window.id, &XWindow::id) == before.end()) opened = window;
        }
        return opened.has_value();
    };
    // Not by process: many emulators ask a server of theirs for the window. Made after the launch and taken in by the
    // window manager, or mapped where there is none.
    // An emulator whose command fails while it starts can end before it shows its window at all.
    std::set<xcb_window_t> made;
    std::set<xcb_window_t> shown;
    bool isUnshownGone = false;
    const auto note = [&](const xcb_generic_event_t& event) {
        if (const auto* created = eventAs<xcb_create_notify_event_t>(event, XCB_CREATE_NOTIFY)) {
            if (created->parent == watch.root() && !created->override_redirect) made.insert(created->window);
        } else if (const auto* destroyed = eventAs<xcb_destroy_notify_event_t>(event, XCB_DESTROY_NOTIFY)) {
            isUnshownGone |= made.contains(destroyed->window) && !shown.contains(destroyed->window);
        } else if (const auto* moved = eventAs<xcb_reparent_notify_event_t>(event, XCB_REPARENT_NOTIFY)) {
            if (made.contains(moved->window)) shown.insert(moved->window);
        } else if (const auto* mapped = eventAs<xcb_map_notify_event_t>(event, XCB_MAP_NOTIFY)) {
            if (made.contains(mapped->window)) shown.insert(mapped->window);
        }
        return false;
    };
    const auto isGone = [&](xcb_window_t window) {
        return !watch.reply(xcb_get_window_attributes_reply, xcb_get_window_attributes(watch.get(), window));
    };
    const Deadline deadline(windowTimeout);
    while (!findNewWindow()) {
        if (std::ranges::any_of(shown, isGone) || (isUnshownGone && hasEmulatorEnded()))
            return {Result::Status::closed};
        if (deadline.hasPassed()) return {};
        watch.awaitEvent(Deadline(std::min(deadline.remaining(), pollPeriod)), note);
    }
    XWindowManager manager(x_);
    if (request.fullScreen) manager.enterFullScreen(opened->id);
    manager.activate(opened->id);
    const bool isSettled = manager.settle();
    // A command that fails at once, as ssh does with a host that does not resolve, takes the window a moment later.
    const std::uint32_t windowEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch.get(), opened->id, XCB_CW_EVENT_MASK, &windowEvents);
    const bool closes = isGone(opened->id) || watch.awaitEvent(Deadline(closingTime), [&](const auto& event) {
        const auto* destroyed = eventAs<xcb_destroy_notify_event_t>(event, XCB_DESTROY_NOTIFY);
        return destroyed && destroyed->window == opened->id;
    });
    if (closes) return {Result::Status::closed};
    return {isSettled ? Result::Status::opened : Result::Status::failed, opened->pid};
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
