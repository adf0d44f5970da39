// The words after a verb, as the host writes them: each reader of a verb's arguments takes them, split at NUL bytes,
// and gives a request or nothing.

#include "FuzzInput.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Apps/AppTarget.h"
#include "TolviCore/Apps/DockReports.h"
#include "TolviCore/Args.h"
#include "TolviCore/Input/GazeProbe.h"
#include "TolviCore/Input/Hotkey.h"
#include "TolviCore/Sound/AudioOutputs.h"
#include "TolviCore/System/ControlCommand.h"
#include "TolviCore/System/SecretRequest.h"
#include "TolviCore/Terminals/TerminalRequests.h"
#include "TolviCore/Windows/Mosaic.h"
#include "TolviCore/Windows/WindowArgs.h"
#include "TolviCore/Windows/WindowFrame.h"
#include "TolviListen/Sound/ListenOptions.h"
#include "TolviScreen/Receive/ScreenReceiveArgs.h"
#include "TolviScreen/Stream/ScreenStreamArgs.h"

namespace tolvi::fuzz {
namespace {

Words wordsOf(ByteView bytes) {
    Words words;
    if (bytes.empty()) return words;
    for (const std::string_view word : Text::split(asText(bytes), '\0')) words.emplace_back(word);
    return words;
}

void appWords(ByteView bytes) {
    const Words words = wordsOf(bytes);
    if (const auto target = AppTarget::parse(words)) expect(target->pid > 0);
    static_cast<void>(TargetRequest::parse(words));
    static_cast<void>(DockAutohideRequest::parse(words));
    static_cast<void>(Args::appPath(Args::first(words)));
}

void inputWords(ByteView bytes) {
    const Words words = wordsOf(bytes);
    static_cast<void>(Hotkey::parse(words));
    static_cast<void>(ControlCommand::parse(words));
    static_cast<void>(PointerTarget::parse(words));
    static_cast<void>(SecretRequest::parse(words));
    static_cast<void>(AudioOutputs::parseSetArgs(words));
}

void windowWords(ByteView bytes) {
    const Words words = wordsOf(bytes);
    static_cast<void>(FrameRequest::parse(words));
    static_cast<void>(WindowRequest::parse(words));
    static_cast<void>(ThumbnailRequest::parse(words));
    static_cast<void>(MosaicHotkey::parseAll(words));
}

void terminalWords(ByteView bytes) {
    const Words words = wordsOf(bytes);
    if (const auto spawn = Pty::parseSpawn(words, {{"HOME", "/home/a"}, {"PATH", "/usr/bin:/bin"}})) {
        expect(!spawn->command.empty());
    }
    static_cast<void>(PtyAttach::parseArguments(words));
    static_cast<void>(DevTerminal::parseFocus(words));
    const auto folder = [] { return std::optional<Path>("/run/user/1/tolvi"); };
    const auto program = [] { return std::optional<Path>("/opt/Tolvi.app/Contents/MacOS/TolviHelper"); };
    static_cast<void>(DevTerminal::parseOpen(words, "/home/a", folder, program));
}

void streamWords(ByteView bytes) {
    const Words words = wordsOf(bytes);
    static_cast<void>(ScreenStreamArgs::parse(words));
    static_cast<void>(ScreenReceiveArgs::parse(words));
    static_cast<void>(ListenStreamOptions::parse(words));
    static_cast<void>(ListenMuteRestoreOptions::parse(words));
    static_cast<void>(ListenReceiveOptions::parse(words));
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {appWords, inputWords, windowWords, terminalWords, streamWords});
}
