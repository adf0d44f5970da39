#include "TolviHelper/Input/Touchpad.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Collections.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviHelper/Input/FocusReader.h"
#include "TolviHelper/InputLines.h"

namespace tolvi {
namespace {

constexpr Seconds pollInterval = 250ms;
constexpr Seconds maxSilence = 2s;
constexpr Seconds maxCacheAge = 500ms;
/// For the lines still on their way when the touchpad ends.
constexpr Seconds lastWords = 500ms;

/// A finger's event that does not reach the desktop has nobody to be reported to; the next one follows.
void attempt(bool) {}

} // namespace

void Touchpad::run() {
    if (!ports_.keyboard.isTrusted()) leave(Status::unavailable, "touchpad: no display");
    ignoreBrokenPipes();
    SerialQueue queue;
    const auto signals = SignalWatch::termination(queue, [this] { end(); });
    output_.emplace(queue, [this] { end(); });
    // What a touchpad or a stream that was killed held would otherwise stay down until the X server ends.
    static_cast<void>(ports_.keyboard.releaseLeftOver());
    write(Json::object({{"type", "ready"}, {"gestures", true}}));
    pollFocus(FocusReader::snapshot(ports_.focus));

    std::optional<Seconds> lastInput;
    Timer timer(queue);
    timer.repeat(pollInterval, [&] {
        if (!lastInput) lastInput = Clock::uptime();
        if (Clock::uptime() - *lastInput > maxSilence) end();
        pollFocus(FocusReader::snapshot(ports_.focus));
    });
    const auto onLine = [&](const std::string& line) {
        if (const auto message = InputMessage::decode(line))
            std::visit([this](const auto& kind) { handle(kind); }, *message);
        // After the work, so that a long text does not count as silence.
        lastInput = Clock::uptime();
    };
    // A line that is too long to decode still shows that the host is there.
    readInputLines(queue, 128 * InputMessage::maxLine, onLine, [this] { end(); });
    queue.run();
    end();
}

void Touchpad::handle(const InputMessage::Move& move) {
    const Point current = ports_.pointer.position().value_or(Point{});
    attempt(ports_.pointer.move(clamp({current.x + move.dx, current.y + move.dy})));
}

void Touchpad::handle(const InputMessage::Scroll& scroll) {
    attempt(ports_.pointer.scroll(scroll.dx, scroll.dy, std::nullopt));
}

void Touchpad::handle(const InputMessage::Zoom& zoom) {
    if (!held_.empty()) return;
    const KeyCode key = zoom.steps > 0 ? Actions::keyCodeTyping(ports_.keyboard, "+", 24)
                                       : Actions::keyCodeTyping(ports_.keyboard, "-", 27);
    const EventFlags flags = ports_.keyboard.modifiers() | EventFlag::command;
    for (int step = 0; step < std::abs(zoom.steps); ++step) tap(key, flags, flags);
}

void Touchpad::handle(const InputMessage::Button& button) {
    const MouseButton which = button.right ? MouseButton::right : MouseButton::left;
    if (held_.contains(which) == button.down) return;
    if (button.down)
        held_[which] = clicks_.press(button.right, ports_.pointer.position().value_or(Point{}), Clock::uptime());
    const int clickCount = held_[which];
    if (!button.down) held_.erase(which);
    focus_.invalidateCache();
    attempt(ports_.pointer.press(which, button.down, clickCount, std::nullopt));
}

void Touchpad::handle(const InputMessage::Text& text) {
    if (prepareTyping(text.target)) attempt(Actions::typeChunks(ports_.keyboard, text.text));
}

void Touchpad::handle(const InputMessage::Key& key) {
    if (!prepareTyping(key.target)) return;
    const EventFlags flags = ports_.keyboard.modifiers();
    tap(key.code, flags, flags);
    if (key.mayMoveFocus) focus_.invalidateCache();
}

void Touchpad::handle(Gesture gesture) {
    if (!held_.empty() || ports_.focus.isSecureInput() || !gestureDebounce_.accept(Clock::uptime())) return;
    focus_.invalidateCache();
    std::visit(Overloaded{
                   [&](const SymbolicHotKeys::HotKey& key) { tap(key.keyCode, key.flags, key.keyUpFlags()); },
                   [&](const GesturePlan::Open& open) { ports_.shell.open(open.path, open.arguments); },
                   [&](GesturePlan::Fallback fallback) {
                       if (fallback == GesturePlan::Fallback::pressClock) ports_.shell.pressClock();
                   },
               },
               GesturePlan::action(gesture, ports_.shell.symbolicHotKeys(), Files::exists));
}

void Touchpad::handle(InputMessage::Request request) {
    if (request == InputMessage::Request::release) releaseButtons();
    if (request == InputMessage::Request::focus) {
        focus_.request();
        pollFocus(FocusReader::snapshot(ports_.focus));
    }
}

Point Touchpad::clamp(Point point) {
    const std::vector<Display> displays = ports_.displays.list();
    if (displays.empty()) return point;
    Point least{displays[0].frame.x, displays[0].frame.y};
    Point most = least;
    for (const Display& display : displays) {
        least = {std::min(least.x, display.frame.x), std::min(least.y, display.frame.y)};
        most = {std::max(most.x, display.frame.maxX() - 1), std::max(most.y, display.frame.maxY() - 1)};
    }
    return {std::clamp(point.x, least.x, most.x), std::clamp(point.y, least.y, most.y)};
}

void Touchpad::releaseButtons() {
    for (const bool right : {false, true}) handle(InputMessage::Button{right, false});
}

void Touchpad::tap(KeyCode code, EventFlags downFlags, EventFlags upFlags) {
    attempt(ports_.keyboard.post(std::array{KeyEvent{code, true, downFlags}, KeyEvent{code, false, upFlags}}));
}

bool Touchpad::prepareTyping(const std::string& target) {
    const Seconds age = Clock::uptime() - polledAt_;
    const auto element = ports_.focus.focusedElement();
    const bool isKnown =
        element && focus_.acceptsCached(target, element->pid, FocusReader::identity(*element), age, maxCacheAge);
    if (!isKnown || userHoldsModifier()) {
        const FocusSnapshot snapshot = FocusReader::snapshot(ports_.focus);
        const bool isAccepted = focus_.accepts(target, snapshot) && !userHoldsModifier();
        if (!isAccepted) {
            write(Json::object({{"type", "input-error"}}));
            focus_.request();
        }
        pollFocus(snapshot);
        if (!isAccepted) return false;
    }
    releaseButtons();
    return true;
}

bool Touchpad::userHoldsModifier() {
    return ports_.keyboard.modifiers() & (EventFlag::control | EventFlag::option | EventFlag::command);
}

void Touchpad::pollFocus(const FocusSnapshot& snapshot) {
    polledAt_ = Clock::uptime();
    if (const auto event = focus_.observe(snapshot)) write(*event);
}

void Touchpad::write(const Json& line) {
    output_->write(Output::jsonLine(line));
}

void Touchpad::end() {
    releaseButtons();
    output_->flush(lastWords);
    endProcess(Status::done);
}

} // namespace tolvi
