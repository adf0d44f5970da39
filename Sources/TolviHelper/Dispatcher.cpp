// The helper's vocabulary. Verb names and usage texts are the contract with the host.
//
// A row reads the words after its verb and hands the result, with the ports it needs, to the handler. A row that
// does not look at the words ignores them.

#include "TolviHelper/Dispatcher.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Browsers/Browsers.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/Input/FrontmostWatch.h"
#include "TolviHelper/Input/Gaze.h"
#include "TolviHelper/Input/InputDaemon.h"
#include "TolviHelper/Input/Touchpad.h"
#include "TolviHelper/Power/KeepAwake.h"
#include "TolviHelper/Power/PowerDaemonControl.h"
#include "TolviHelper/Terminals/DevTerminalActions.h"
#include "TolviHelper/Terminals/PtyAttachActions.h"
#include "TolviHelper/Terminals/PtySession.h"

#include <algorithm>

namespace tolvi {
namespace {

struct Call {
    Arguments words;
    Platform& platform;

    void expectWords(std::size_t count, std::string_view usage) const {
        if (words.size() != count) fail(usage);
    }
};

struct Verb {
    std::string_view name;
    void (*run)(const Call&);
};

template <KeyPhase phase>
void pressHotkey(const Call& call) {
    const auto hotkey = require(Hotkey::parse(call.words), "bad hotkey");
    Actions::finish(Actions::press(call.platform.keyboard(), hotkey, phase));
}

// clang-format off
constexpr Verb verbs[] = {
    // Keyboard and pointer
    {"hotkey", pressHotkey<KeyPhase::tap>},
    {"key-down", pressHotkey<KeyPhase::down>},
    {"key-up", pressHotkey<KeyPhase::up>},
    {"type-text", [](const Call& call) {
        call.expectWords(1, "bad text");
        const auto request = require(TypeTextRequest::parse(call.words[0]), "bad text");
        Actions::finish(Actions::typeText(call.platform.keyboard(), call.platform.focus(), request));
    }},
    {"mouse-click", [](const Call& call) {
        call.expectWords(1, "bad mouse click");
        const auto request = require(MouseClickRequest::parse(call.words[0]), "bad mouse click");
        Actions::finish(Actions::click(call.platform.keyboard(), call.platform.pointer(), request));
    }},
    {"input-daemon", [](const Call& call) {
        call.expectWords(0, "usage: input-daemon");
        Platform& ports = call.platform;
        const auto control = [](const ControlCommand&) { return Actions::Outcome{Status::failed, "control failed"}; };
        InputDaemon(ports.keyboard(), ports.pointer(), ports.focus(), control).run();
    }},
    {"touchpad", [](const Call& call) {
        Platform& ports = call.platform;
        Touchpad({ports.keyboard(), ports.pointer(), ports.focus(), ports.displays(), ports.desktopShell()}).run();
    }},
    {"watch-frontmost", [](const Call& call) { watchFrontmost(call.platform.apps()); }},
    {"gaze-probe", [](const Call& call) {
        call.expectWords(0, "usage: gaze-probe");
        Gaze::probe(call.platform.userSession());
    }},
    {"pointer-to", [](const Call& call) {
        const auto target = require(PointerTarget::parse(call.words), "usage: pointer-to <x> <y>");
        Gaze::movePointer(call.platform.userSession(), call.platform.pointer(), target);
    }},
    {"display-wake", [](const Call& call) {
        call.expectWords(0, "usage: display-wake");
        if (!call.platform.userSession().declareUserActivity()) leave(Status::failed);
    }},

    // Browsers
    {"browsers", [](const Call& call) { Browsers::list(call.platform.installedApps()); }},
    {"browser-url", [](const Call& call) {
        call.expectWords(0, "browser-url takes no arguments");
        Output::print(Browsers::frontUrl(call.platform.windows(), call.platform.apps(), call.platform.scripting()));
    }},
    {"open-url", [](const Call& call) {
        if (call.words.empty() || call.words.size() > 2) fail("bad url");
        const std::string url = require(WebURL::parse(call.words[0]), "bad url");
        const auto browser = call.words.size() == 2 ? std::optional(call.words[1]) : std::nullopt;
        if (browser && !WebURL::isBundleId(*browser)) fail("bad browser id");
        Browsers::openUrl(call.platform.installedApps(), url, browser);
    }},

    // Apps and Dock

    // Windows and displays

    // Screen stream

    // Sound

    // Camera

    // Power
    {"keep-awake", [](const Call& call) {
        call.expectWords(0, "usage: keep-awake");
        KeepAwake(call.platform.powerService()).run();
    }},
    {"power-daemon", [](const Call& call) {
        call.expectWords(1, PowerDaemonControl::usage);
        PowerDaemonControl::run(call.platform.powerService(), call.words[0]);
    }},

    // System services

    // Terminals
    {"terminal-open", [](const Call& call) {
        const auto request = require(
            DevTerminal::parseOpen(call.words, ThisProcess::homeFolder(), PtyAttach::expectedFolder,
                                   ThisProcess::executable),
            "usage: terminal-open --app <Terminal|iTerm2|Ghostty> (--cwd <path> --tool <claude|codex|opencode|agy> "
            "[--tool-path <abs>] [--exec 1] | --ssh-target <[user@]host> [--ssh-port <n>] | --attach-file <ticket>) "
            "[--fullscreen 1]");
        DevTerminalActions::open(call.platform.terminalApps(), request);
    }},
    {"terminal-focus", [](const Call& call) {
        const auto request =
            require(DevTerminal::parseFocus(call.words), "usage: terminal-focus --pid <pid> [--tty /dev/ttysNNN]");
        DevTerminalActions::focus(call.platform.terminalApps(), call.platform.apps(), request);
    }},
    {"pty-spawn", [](const Call& call) {
        PtySession().run(require(Pty::parseSpawn(call.words, ThisProcess::environment()),
            "usage: pty-spawn --cwd <dir> --cols N --rows N -- <absolute claude|codex|opencode|agy|ssh> [args...]"));
    }},
    {"pty-attach", [](const Call& call) {
        PtyAttachActions::run(
            require(PtyAttach::parseArguments(call.words), "usage: pty-attach --ticket-file <absolute path> | --probe"));
    }},
};
// clang-format on

} // namespace

int Dispatcher::run(Arguments words, Platform& platform) try {
    const auto* verb = words.empty() ? std::end(verbs) : std::ranges::find(verbs, words.front(), &Verb::name);
    if (verb == std::end(verbs)) fail("unknown verb");
    verb->run({words.subspan(1), platform});
    return Status::done;
} catch (const Exit& exit) {
    if (!exit.message.empty()) logLine(exit.message);
    return exit.status;
} catch (const std::exception& error) {
    logLine(words.front() + ": " + error.what());
    return Status::failed;
}

} // namespace tolvi
