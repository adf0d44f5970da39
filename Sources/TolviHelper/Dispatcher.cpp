// The helper's vocabulary. Verb names and usage texts are the contract with the host.
//
// A row reads the words after its verb and hands the result, with the ports it needs, to the handler. A row that
// does not look at the words ignores them.

#include "TolviHelper/Dispatcher.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Args.h"
#include "TolviCore/Output.h"
#include "TolviCore/Sound/AudioOutputs.h"
#include "TolviCore/Windows/WindowArgs.h"
#include "TolviHelper/Apps/AppVerbs.h"
#include "TolviHelper/Apps/DockVerbs.h"
#include "TolviHelper/Browsers/Browsers.h"
#include "TolviHelper/Camera/CameraSink.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/Input/FrontmostWatch.h"
#include "TolviHelper/Input/Gaze.h"
#include "TolviHelper/Input/InputDaemon.h"
#include "TolviHelper/Input/Touchpad.h"
#include "TolviHelper/Power/KeepAwake.h"
#include "TolviHelper/Power/PowerDaemonControl.h"
#include "TolviHelper/Screen/ScreenVerbs.h"
#include "TolviHelper/Sound/Audio.h"
#include "TolviHelper/Sound/ListenLoopbackReceiver.h"
#include "TolviHelper/Sound/ListenSenderSession.h"
#include "TolviHelper/System/Capture.h"
#include "TolviHelper/System/ClipboardVerbs.h"
#include "TolviHelper/System/Control.h"
#include "TolviHelper/System/FileVerbs.h"
#include "TolviHelper/System/Info.h"
#include "TolviHelper/System/Secret.h"
#include "TolviHelper/System/Signature.h"
#include "TolviHelper/Terminals/DevTerminalActions.h"
#include "TolviHelper/Terminals/PtyAttachActions.h"
#include "TolviHelper/Terminals/PtySession.h"
#include "TolviHelper/Windows/Arrange.h"
#include "TolviHelper/Windows/DeskWatch.h"
#include "TolviHelper/Windows/MosaicWatch.h"
#include "TolviHelper/Windows/WindowList.h"
#include "TolviHelper/Windows/WindowThumbnail.h"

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
    Keyboard& keyboard = call.platform.keyboard();
    const Actions::Outcome outcome = Actions::press(keyboard, hotkey, phase);
    // The host lets go of it, by a key-up, long after this process has ended.
    if (phase == KeyPhase::down && outcome.isDone()) keyboard.leaveHeld();
    Actions::finish(outcome);
}

template <bool insert>
void saveSignature(const Call& call) {
    Platform& ports = call.platform;
    Signature::run({ports.imageCodec(), ports.preferences(), ports.clipboard(), ports.focus(), ports.keyboard()},
                   insert);
}

Actions::Outcome control(Platform& ports, const ControlCommand& command) {
    return System::perform({ports.soundOutputs(), ports.mediaPlayers(), ports.machine()}, command);
}

Capture::Ports capturePorts(Platform& ports) {
    return {ports.screenCapture(), ports.displays(),    ports.userSession(),
            ports.imageCodec(),    ports.videoCodecs(), ports.preferences()};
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
        InputDaemon(ports.keyboard(), ports.pointer(), ports.focus(), std::bind_front(control, std::ref(ports))).run();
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
        if (!call.platform.userSession().declareUserActivity()) leave(Status::failed, "display-wake: the display did not wake");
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
    {"apps", [](const Call& call) { AppVerbs::installed(call.platform.installedApps()); }},
    {"running", [](const Call& call) { AppVerbs::running(call.platform.apps()); }},
    {"launch", [](const Call& call) {
        AppVerbs::launch(call.platform.installedApps(), require(Args::appPath(Args::first(call.words)), "bad app path"));
    }},
    {"icon", [](const Call& call) {
        const auto bundle = require(Args::appPath(Args::first(call.words)), "bad app path");
        AppVerbs::icon(call.platform.installedApps(), call.platform.imageCodec(), bundle);
    }},
    {"focus", [](const Call& call) {
        const auto pid = require(Args::pid(Args::first(call.words)), "bad pid");
        if (!call.platform.apps().activate(pid, Apps::Raise::frontWindow)) leave(Status::failed);
    }},
    {"close", [](const Call& call) {
        const auto request = require(TargetRequest::parse(call.words), "usage: close <pid> <appId> [<started>]");
        AppVerbs::close(call.platform.apps(), request);
    }},
    {"force-quit", [](const Call& call) {
        const auto request = require(TargetRequest::parse(call.words), "usage: force-quit <pid> <appId> [<started>]");
        AppVerbs::forceQuit(call.platform.apps(), call.platform.installedApps(), request);
    }},
    {"app-hide", [](const Call& call) {
        const auto target = require(AppTarget::parse(call.words), "usage: app-hide <pid> <appId> <started|->");
        Apps& apps = call.platform.apps();
        if (!apps.hide(Arrange::owner(apps, target).pid)) leave(Status::failed);
    }},
    {"dock", [](const Call& call) { DockVerbs::contents(call.platform.preferences()); }},
    {"dock-badges", [](const Call& call) {
        Platform& ports = call.platform;
        Output::print(DockVerbs::badges(ports.windows().isTrusted(), ports.dock(), ports.apps(), ports.installedApps()));
    }},
    {"dock-autohide", [](const Call& call) {
        const auto request = require(DockAutohideRequest::parse(call.words), "usage: dock-autohide get | set 0|1");
        Platform& ports = call.platform;
        Output::print(DockVerbs::autohide(ports.dock(), ports.apps(), ports.preferences(), request));
    }},

    // Windows and displays
    {"windows", [](const Call& call) {
        Output::print(WindowList::list(call.platform.windows(), call.platform.apps()));
    }},
    {"window-focus", [](const Call& call) {
        const auto window = require(WindowRequest::parse(call.words), "bad window");
        WindowList::focus(call.platform.windows(), call.platform.apps(), window);
    }},
    {"window-close", [](const Call& call) {
        WindowList::close(call.platform.windows(), require(WindowRequest::parse(call.words), "bad window"));
    }},
    {"window-thumbnail", [](const Call& call) {
        const auto request = require(ThumbnailRequest::parse(call.words), "bad window thumbnail");
        WindowThumbnail::run(call.platform.windows(), call.platform.windowCapture(), call.platform.imageCodec(), request);
    }},
    {"window-frame", [](const Call& call) {
        const auto request = require(FrameRequest::parse(call.words),
            "usage: window-frame <pid> <appId> <started|-> <windowId> <x> <y> <w> <h> [auto]");
        Platform& ports = call.platform;
        Arrange::checkMoment(ports.windows(), ports.userSession(), ports.pointer(), request);
        Output::print(Arrange::frame(ports.windows(), ports.apps(), request));
    }},
    {"displays", [](const Call& call) { Arrange::displays(call.platform.displays()); }},
    {"desk-watch", [](const Call& call) {
        DeskWatch::run(call.platform.windows(), call.platform.apps(), call.platform.pointer(), contains(call.words, "--once"));
    }},
    {"mosaic-watch", [](const Call& call) { MosaicWatch::run(call.platform, MosaicHotkey::parseAll(call.words)); }},

    // Screen stream
    {"screen-stream", [](const Call& call) { ScreenStream::run(call.words, call.platform); }},
    {"screen-receive", [](const Call& call) {
        const auto args = require(ScreenReceiveArgs::parse(call.words), "usage: screen-receive [--ack 1|0]");
        ScreenReceive::run(args, call.platform.videoCodecs());
    }},

    // Sound
    {"audio", [](const Call& call) { Audio::run(call.platform.soundOutputs()); }},
    {"audio-outputs", [](const Call& call) { Audio::outputs(call.platform.soundOutputs()); }},
    {"audio-output-set", [](const Call& call) {
        const auto uid = require(AudioOutputs::parseSetArgs(call.words), "usage: audio-output-set <uid>");
        Audio::setOutput(call.platform.soundOutputs(), uid);
    }},
    {"audio-stream", [](const Call& call) {
        const auto options = require(ListenStreamOptions::parse(call.words),
            "usage: audio-stream --source system|synthetic [--app <bundle id>] --codec pcm|aac-eld --bitrate <bps> "
            "--frame-ms 10 --mute 0|1");
        ListenSenderSession(options, call.platform).run();
    }},
    {"audio-mute-restore", [](const Call& call) {
        const auto options =
            require(ListenMuteRestoreOptions::parse(call.words), "usage: audio-mute-restore --device <uid> --muted 0|1");
        Audio::restoreMute(call.platform.soundOutputs(), options.device, options.muted);
    }},
    {"audio-receive", [](const Call& call) {
        const auto options =
            require(ListenReceiveOptions::parse(call.words), "usage: audio-receive [--json] [--via usb|wifi]");
        ListenLoopbackReceiver(options, call.platform.soundCodecs()).run();
    }},

    // Camera
    {"camera-sink", [](const Call& call) {
        const auto options =
            require(CameraSink::parse(call.words), "usage: camera-sink --probe | --width W --height H --fps F");
        Platform& ports = call.platform;
        CameraSink::run(options, ports.virtualCameras(), ports.videoCodecs(), ports.userSession());
    }},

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
    {"control", [](const Call& call) {
        Actions::finish(control(call.platform, require(ControlCommand::parse(call.words), "bad control")));
    }},
    {"nowplaying", [](const Call& call) { Info::nowPlaying(call.platform.mediaPlayers()); }},
    {"nowplaying-artwork", [](const Call& call) {
        Info::artwork(call.platform.mediaPlayers(), call.platform.imageCodec());
    }},
    {"stats", [](const Call& call) { Info::stats(call.platform.machine(), call.platform.power()); }},
    {"permissions", [](const Call& call) {
        call.expectWords(Args::first(call.words) == "--ask-automation" ? 1 : 0, "usage: permissions [--ask-automation]");
        Info::permissions(call.platform.keyboard(), call.platform.windowCapture());
    }},
    {"network-firewall", [](const Call& call) {
        constexpr std::string_view usage = "usage: network-firewall <absolute path of the host's node>";
        call.expectWords(1, usage);
        Info::firewall(call.platform.machine(), require(Args::absolutePath(call.words[0]), usage));
    }},
    {"secret", [](const Call& call) {
        const auto request = require(SecretRequest::parse(call.words), "usage: secret get|set|delete <account>");
        Secret::run(call.platform.secretStore(), request);
    }},
    {"display-thumbnail", [](const Call& call) {
        constexpr std::string_view usage = "bad display thumbnail";
        call.expectWords(2, usage);
        const DisplayId display = parseInteger<DisplayId>(call.words[0]).value_or(0);
        if (display == 0) fail(usage);
        Capture::displayThumbnail(capturePorts(call.platform), display,
                                  require(WindowArgs::maxWidth(call.words[1]), usage));
    }},
    {"capture", [](const Call& call) {
        if (Args::first(call.words) == "screenshot") return Capture::screenshot(capturePorts(call.platform));
        if (Args::first(call.words) == "record") Capture::record(capturePorts(call.platform));
        fail("bad capture action");
    }},

    // Clipboard and files
    {"clipboard-get", [](const Call& call) { ClipboardVerbs::get(call.platform.clipboard()); }},
    {"clipboard-set", [](const Call& call) { ClipboardVerbs::set(call.platform.clipboard()); }},
    {"clipboard-watch", [](const Call& call) { ClipboardVerbs::watch(call.platform.clipboard()); }},
    {"signature", saveSignature<false>},
    {"signature-insert", saveSignature<true>},
    {"finder-selection", [](const Call& call) { FileVerbs::finderSelection(call.platform.fileManager()); }},
    {"finder-reveal", [](const Call& call) { FileVerbs::reveal(call.platform.fileManager(), call.words); }},
    {"finder-trash", [](const Call& call) { FileVerbs::finderTrash(call.platform.fileManager(), call.words); }},
    {"files-trash", [](const Call& call) { FileVerbs::trash(call.platform.fileManager(), call.words); }},
    {"files-thumb", [](const Call& call) { FileVerbs::thumb(call.platform.imageCodec(), call.words); }},
    {"files-tags", [](const Call& call) { FileVerbs::tags(call.platform.fileManager(), call.words); }},
    {"files-apps", [](const Call& call) { FileVerbs::apps(call.platform.installedApps(), call.words); }},

    // Terminals
    {"terminal-open", [](const Call& call) {
        const auto request = require(
            DevTerminal::parseOpen(call.words, ThisProcess::homeFolder(), PtyAttach::expectedFolder,
                                   ThisProcess::executable),
            "usage: terminal-open --app " + std::string(call.platform.terminalApps().appChoices()) +
                " (--cwd <path> --tool <claude|codex|opencode|agy> [--tool-path <abs>] [--exec 1] | --ssh-target "
                "<[user@]host> [--ssh-port <n>] | --attach-file <ticket>) [--fullscreen 1]");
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
