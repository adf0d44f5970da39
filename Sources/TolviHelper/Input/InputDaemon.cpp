#include "TolviHelper/Input/InputDaemon.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/Values/Collections.h"
#include "TolviCore/Input/InputDaemonWire.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/OutputLines.h"

#include <thread>

namespace tolvi {

using Actions::Outcome;

namespace {

/// For the replies still on their way when the daemon ends.
constexpr Seconds lastWords = 500ms;

} // namespace

void InputDaemon::run() {
    ignoreBrokenPipes();
    SerialQueue queue;
    const auto signals = SignalWatch::termination(queue, [this] { end(); });
    output_.emplace(queue, [this] { end(); });
    // What a daemon or a stream that was killed held would otherwise stay down until the X server ends.
    static_cast<void>(keyboard_.releaseLeftOver());
    write(InputDaemonWire::ready());
    // The reader parses, and never waits for the work: requests queue up in the order of their lines. The thread
    // cannot be stopped, so the daemon ends by `end()`.
    std::thread([this, &queue] {
        LineReader reader(standardInput, InputDaemonWire::maxLine);
        while (const auto line = reader.next()) {
            if (auto request = InputDaemonWire::parse(*line))
                queue.async([this, request = std::move(*request)] { answer(request); });
        }
        queue.async([this] { end(); });
    }).detach();
    queue.run();
    end();
}

Outcome InputDaemon::perform(Arguments argv) {
    return tryPerform(argv).value_or(Outcome{Status::usage, "bad " + argv.front()});
}

std::optional<Outcome> InputDaemon::tryPerform(Arguments argv) {
    const std::string& verb = argv.front();
    const Arguments rest = argv.subspan(1);
    if (isOneOf(verb, {"hotkey", "key-down", "key-up"})) {
        const auto hotkey = Hotkey::parse(rest);
        if (!hotkey) return std::nullopt;
        if (verb == "hotkey") return Actions::press(keyboard_, *hotkey, KeyPhase::tap, held_.modifiers());
        return verb == "key-down" ? keyDown(*hotkey) : keyUp(*hotkey);
    }
    if (verb == "type-text" && rest.size() == 1) {
        if (const auto request = TypeTextRequest::parse(rest[0])) return Actions::typeText(keyboard_, focus_, *request);
    } else if (verb == "mouse-click" && rest.size() == 1) {
        if (const auto request = MouseClickRequest::parse(rest[0]))
            return Actions::click(keyboard_, pointer_, *request, held_.modifiers());
    } else if (verb == "control") {
        if (const auto command = ControlCommand::parse(rest); command && InputDaemonWire::serves(*command))
            return control_(*command);
    } else if (verb == "release-all") {
        if (const auto keys = InputDaemonWire::releaseKeys(argv)) return releaseAll(*keys);
    } else if (verb == "ping" && rest.empty()) {
        return Outcome{};
    }
    return std::nullopt;
}

Outcome InputDaemon::keyDown(const Hotkey& hotkey) {
    const auto press = Actions::resolve(keyboard_, hotkey);
    if (!press) return {Status::usage, "bad key-down"};
    Outcome outcome = Actions::post(keyboard_, *press, KeyPhase::down, held_.modifiers());
    if (outcome.isDone()) held_.pressed(hotkey, *press);
    return outcome;
}

Outcome InputDaemon::keyUp(const Hotkey& hotkey) {
    if (const auto press = held_.take(hotkey)) return Actions::post(keyboard_, *press, KeyPhase::up, held_.modifiers());
    return Actions::press(keyboard_, hotkey, KeyPhase::up, held_.modifiers());
}

Outcome InputDaemon::releaseAll(const Words& keys) {
    releaseHeld();
    return Actions::releaseAll(keyboard_, keys);
}

void InputDaemon::releaseHeld() {
    // One at a time, so that a modifier stays down until the last key that needs it is up.
    while (const auto press = held_.takeLast())
        static_cast<void>(Actions::post(keyboard_, *press, KeyPhase::up, held_.modifiers()));
}

void InputDaemon::answer(const InputDaemonWire::Request& request) {
    const Outcome outcome = request.argv ? perform(*request.argv) : Outcome{Status::usage, "bad request"};
    write(InputDaemonWire::response(request.id, outcome.code, outcome.message));
}

void InputDaemon::write(std::string_view line) {
    output_->write(line);
}

void InputDaemon::end() {
    releaseHeld();
    output_->flush(lastWords);
    endProcess(Status::done);
}

} // namespace tolvi
