// The line protocols and the terminal frames: the input daemon's requests, the touchpad's messages, the power
// daemon's socket and the frames of a terminal session.

#include "FuzzInput.h"
#include "TolviCore/Input/ActionPayloads.h"
#include "TolviCore/Input/Hotkey.h"
#include "TolviCore/Input/InputDaemonWire.h"
#include "TolviCore/Power/PowerProtocol.h"
#include "TolviCore/System/ControlCommand.h"
#include "TolviCore/Terminals/PtyFrame.h"
#include "TolviCore/Touchpad/InputMessage.h"

namespace tolvi::fuzz {
namespace {

/// As the daemon reads a request: its line, then the words of its verb.
void daemonLine(ByteView bytes) {
    const auto request = InputDaemonWire::parse(asText(bytes));
    if (!request || !request->argv || request->argv->empty()) return;
    const Words& argv = *request->argv;
    const Arguments rest = Arguments(argv).subspan(1);
    static_cast<void>(Hotkey::parse(rest));
    static_cast<void>(ControlCommand::parse(rest));
    static_cast<void>(InputDaemonWire::releaseKeys(rest));
    if (argv.size() == 2) {
        static_cast<void>(TypeTextRequest::parse(argv[1]));
        static_cast<void>(MouseClickRequest::parse(argv[1]));
    }
}

/// A message, and after a line feed the user's table of system shortcuts that a gesture is looked up in.
void touchpadLine(ByteView bytes) {
    const std::string_view text = asText(bytes);
    const std::size_t end = std::min(text.find('\n'), text.size());
    const auto message = InputMessage::decode(text.substr(0, end));
    const auto* gesture = message ? std::get_if<Gesture>(&*message) : nullptr;
    if (!gesture) return;
    const Json table = Json::parse(text.substr(std::min(end + 1, text.size()))).value_or(nullptr);
    for (const bool exists : {false, true}) {
        static_cast<void>(GesturePlan::action(*gesture, table, [&](const std::string&) { return exists; }));
    }
}

void powerLine(ByteView bytes) {
    if (const auto call = PowerProtocol::Call::parse(asText(bytes))) {
        const auto again = PowerProtocol::Call::parse(call->toJson().text());
        expect(again && again->kind == call->kind && again->floor == call->floor);
    }
    if (const auto reply = PowerProtocol::Reply::parse(asText(bytes))) {
        expect(PowerProtocol::Reply::parse(reply->toJson().text()) == reply);
    }
}

std::pair<std::vector<PtyFrame>, bool> readFrames(const std::vector<ByteView>& chunks) {
    PtyFrameReader reader;
    std::vector<PtyFrame> frames;
    for (const ByteView chunk : chunks) {
        reader.feed(chunk);
        while (auto frame = reader.next()) frames.push_back(std::move(*frame));
    }
    return {frames, reader.isBroken()};
}

void terminalFrames(ByteView bytes) {
    const auto whole = readFrames({bytes});
    expect(readFrames(pieces(bytes)) == whole);
    for (const PtyFrame& frame : whole.first) {
        expect(frame.payload.size() <= PtyFrame::maxPayload);
        if (const auto size = frame.size()) expect(PtyFrame::resize(*size) == frame);
    }
}

} // namespace
} // namespace tolvi::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvi::fuzz;
    return serve(data, size, {daemonLine, touchpadLine, powerLine, terminalFrames});
}
