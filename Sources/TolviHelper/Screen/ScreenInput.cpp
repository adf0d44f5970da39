#include "TolviHelper/Screen/ScreenInput.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviHelper/Input/FocusReader.h"
#include "TolviScreen/Input/HIDKeys.h"
#include "TolviScreen/Stream/StreamGeometry.h"

#include <cmath>
#include <future>

#include <fmt/core.h>

namespace tolvi {
namespace {

using ButtonEvent = PointerButtons::Event;
using GesturePost = GestureTracker::Post;

constexpr EventFlags alphaShift = 0x10000;
constexpr Seconds accessInterval = 2s;
constexpr Seconds firstFocusLook = 500ms;
constexpr Seconds focusInterval = 250ms;
constexpr double maxLineHeight = 64;
constexpr KeyCode tabKey = 48;
constexpr KeyCode returnKey = 36;
constexpr KeyCode enterKey = 76;
/// A main window is judged at the latest once its program has had two seconds to show it on the accessibility bus,
/// counted from the window list's first question, which comes before the stream takes input; the rest is for the
/// judgement itself on a loaded machine. A dialog may stay unread for good, and then the typing is refused after this.
constexpr Seconds verdictWait = 3s;
/// The window list tells no verdict as it comes, and reads the windows again when asked after one.
constexpr Seconds verdictPoll = 10ms;
/// Typing that is cut waits a quarter of a second more for its app, and then gives back the keys that it borrowed: so
/// the stop cuts it this long before its time is up.
constexpr Seconds cutSettling = 300ms;

std::optional<EventFlags> modifierMask(KeyCode code) {
    switch (code) {
    case 56:
    case 60: return EventFlag::shift;
    case 59:
    case 62: return EventFlag::control;
    case 58:
    case 61: return EventFlag::option;
    case 55:
    case 54: return EventFlag::command;
    default: return std::nullopt;
    }
}

MouseButton mouseButton(PointerButtons::Button button) {
    switch (button) {
    case PointerButtons::Button::left: return MouseButton::left;
    case PointerButtons::Button::right: return MouseButton::right;
    case PointerButtons::Button::middle: return MouseButton::middle;
    }
    return MouseButton::left;
}

std::uint8_t buttonBit(PointerButtons::Button button) {
    switch (button) {
    case PointerButtons::Button::left: return InputButtons::primary;
    case PointerButtons::Button::right: return InputButtons::secondary;
    case PointerButtons::Button::middle: return InputButtons::middle;
    }
    return 0;
}

/// The key that types a character on the current layout, as it is now.
KeyCode layoutKey(Keyboard& keyboard, const std::string& character, KeyCode fallback) {
    const KeyboardLayout layout = keyboard.layout();
    for (const bool shifted : {false, true}) {
        for (KeyCode code = 0; code < KeyboardLayout::keyCount; ++code) {
            const KeyboardLayout::Key& key = layout.keys[code];
            if ((shifted ? key.shifted : key.plain) == character) return code;
        }
    }
    return fallback;
}

double oneDecimal(double value) {
    return std::isfinite(value) ? std::round(value * 10) / 10 : 0;
}

std::string postText(const GesturePost& post) {
    const char* name = post.gesture == GestureTracker::Gesture::magnify ? "magnify" : "rotate";
    switch (post.kind) {
    case GesturePost::Kind::begin: return fmt::format("{} began", name);
    case GesturePost::Kind::change:
        return fmt::format("{} changed {}", name, std::round(post.value * 10000) / 10000 + 0.0);
    case GesturePost::Kind::end: return fmt::format("{} {}", name, post.cancelled ? "cancelled" : "ended");
    case GesturePost::Kind::move: return "move";
    case GesturePost::Kind::bracketBegin: return "gesture began";
    case GesturePost::Kind::bracketEnd: return "gesture ended";
    }
    return {};
}

} // namespace

ScreenInput::ScreenInput(Mode mode, bool agent, Ports ports, Content content, Emit emit)
    : mode_(mode), isAgent_(agent), ports_(ports), features_(ports.pointer.features()), content_(std::move(content)),
      emit_(std::move(emit)) {
    isAvailable_ = mode == Mode::log || (mode == Mode::inject && ports_.keyboard.isTrusted());
    // What a stream or a daemon that was killed held would otherwise stay down until the X server ends.
    if (mode == Mode::inject && isAvailable_) static_cast<void>(ports_.keyboard.releaseLeftOver());
    if (mode == Mode::inject) accessTimer_.repeat(accessInterval, [this] { checkAccess(); });
    if (mode == Mode::inject || (mode == Mode::log && agent)) {
        focusTimer_.repeat(firstFocusLook, focusInterval, [this] { isAgent_ ? checkAgentFocus() : checkFocus(); });
    }
}

InputGestures ScreenInput::gestures(bool trusted) const {
    if (!trusted) return {};
    return {.magnify = features_.magnify,
            .rotate = features_.rotate,
            .phases = features_.scrollPhases,
            .middle = features_.middleButton};
}

Json ScreenInput::access(bool trusted) const {
    Json message = Json::object({{"t", "helper.access"}, {"input", trusted}, {"gestures", gestures(trusted).json()}});
    return trusted ? message.set("text", true) : message.set("needs", "accessibility");
}

void ScreenInput::checkAccess() {
    const bool trusted = ports_.keyboard.isTrusted();
    if (trusted == isAvailable_ || isFinished_) return;
    if (!trusted) {
        releaseEverything();
        focusQueue_.async([this] {
            lastEditable_.reset();
            lastCaret_.reset();
        });
    }
    isAvailable_ = trusted;
    emit_(access(trusted));
}

void ScreenInput::checkFocus() {
    if (!isAvailable_) return;
    const FocusSnapshot snapshot = FocusReader::snapshot(ports_.focus);
    const bool editable = snapshot.editable && !snapshot.password;
    std::optional<Rect> caret;
    std::optional<Rect> field;
    if (editable) {
        const FocusPlace place = ports_.focus.focusPlace();
        field = place.frame;
        // A single line stands in for a caret that cannot be measured, as in an empty field.
        const bool isLine = field && field->height > 0 && field->height <= maxLineHeight;
        const auto shown = place.caret && place.caret->height > 0 ? place.caret : isLine ? field : std::nullopt;
        if (shown) caret = ScreenCaret::normalized(*shown, content_());
    }
    const bool isNews = focusNews_.observe(snapshot.identity, editable, field);
    if (!isNews && lastEditable_ == editable && !ScreenCaret::changed(lastCaret_, caret)) return;
    lastEditable_ = editable;
    lastCaret_ = caret;
    Json message = Json::object({{"t", "helper.focus"}, {"editable", editable}});
    if (editable) message.set("field", focusNews_.field);
    if (caret) message.set("caret", ScreenCaret::json(*caret));
    queue_.async([this, message = std::move(message)] { emit_(message); });
}

void ScreenInput::checkAgentFocus() {
    bool editable = false;
    bool secure = false;
    if (injects() || ports_.keyboard.isTrusted()) {
        const FocusSnapshot snapshot = FocusReader::snapshot(ports_.focus);
        editable = snapshot.editable && !snapshot.password;
        secure = snapshot.password;
    }
    if (lastEditable_ == editable && lastSecure_ == secure) return;
    lastEditable_ = editable;
    lastSecure_ = secure;
    queue_.async([this, editable, secure] {
        emit_(Json::object({{"t", "helper.focus"}, {"editable", editable}, {"secure", secure}}));
    });
}

void ScreenInput::handle(std::vector<InputRecord> records) {
    // Typing that waits for a verdict gives way to whatever may let go of something held.
    const bool mayRelease = std::ranges::any_of(
        records, [](const InputRecord& record) { return InputSafety::isRelease(record, true, true, true); });
    if (mayRelease) {
        {
            const std::scoped_lock lock(wakeMutex_);
            ++releasesQueued_;
        }
        wake_.notify_all();
    }
    queue_.async([this, mayRelease, records = std::move(records)] {
        if (mayRelease) {
            const std::scoped_lock lock(wakeMutex_);
            --releasesQueued_;
        }
        batch(records);
    });
}

void ScreenInput::releaseAll(Deadline deadline) {
    if (isFinishing_.exchange(true)) return;
    // A release that typing must not hold up, as any other.
    {
        const std::scoped_lock lock(wakeMutex_);
        ++releasesQueued_;
    }
    wake_.notify_all();
    auto released = std::make_shared<std::promise<void>>();
    std::future<void> done = released->get_future();
    queue_.async([this, released] {
        {
            const std::scoped_lock lock(wakeMutex_);
            --releasesQueued_;
        }
        if (isAvailable_ && !isCut_) releaseEverything();
        isFinished_ = true;
        released->set_value();
    });
    // Typing waits for the app between chunks, for as long as the app takes to answer, or longer.
    if (done.wait_for(deadline.remaining() - cutSettling) != std::future_status::ready) {
        isCut_ = true;
        wake();
        if (injects()) ports_.keyboard.cutTyping();
        static_cast<void>(done.wait_for(deadline.remaining()));
    }
    if (injects()) ports_.keyboard.endInput();
}

void ScreenInput::batch(const std::vector<InputRecord>& records) {
    if (!isAvailable_ || isFinished_) return;
    const double now = Clock::uptime().count();
    isSecureKnown_ = false;
    for (std::size_t i = 0; i < records.size() && !isCut_; ++i) {
        const InputRecord& record = records[i];
        behind_ = std::span(records).subspan(i + 1);
        if (record.kind != InputKind::text) typePending();
        releaseUnheld(record);
        if (record.kind != InputKind::text) joiner_.reset();
        const Holds held = holds(record);
        if (!InputSafety::isRelease(record, held.button, held.key, held.gesture) && !bucket_.take(1, now)) continue;
        apply(record, held);
    }
    behind_ = {};
    typePending();
}

void ScreenInput::typePending() {
    if (isCut_) pendingText_.clear();
    if (pendingText_.empty()) return;
    static_cast<void>(posted(ports_.keyboard.type(pendingText_)));
    pendingText_.clear();
}

void ScreenInput::releaseUnheld(const InputRecord& record) {
    for (const ButtonEvent& event : buttons_.reconcile(record)) {
        if (mode_ == Mode::log) reportImplicit(event);
        mouse(event, last_, nullptr);
    }
}

ScreenInput::Holds ScreenInput::holds(const InputRecord& record) {
    switch (record.kind) {
    case InputKind::pointer:
    case InputKind::pen: return {.button = buttons_.holdsAny()};
    case InputKind::scroll: return {.gesture = record.isMomentumScroll() ? scrolls_.gliding : scrolls_.scrolling};
    case InputKind::key: {
        const auto code = keyCode(record);
        return {.key = code && heldKeys_.contains(*code)};
    }
    case InputKind::releaseAll: return {buttons_.holdsAny(), !heldKeys_.empty(), gesture_.open || scrolls_.open()};
    case InputKind::gesture: return {.gesture = gesture_.open};
    case InputKind::hover:
    case InputKind::text: return {};
    }
    return {};
}

void ScreenInput::apply(const InputRecord& record, const Holds& held) {
    const bool isPlaced =
        record.kind != InputKind::key && record.kind != InputKind::releaseAll && record.kind != InputKind::text;
    const Point point = isPlaced ? StreamGeometry::map(record.u, record.v, content_()) : last_;
    const InputVerdict verdict = InputSafety::decide(record, facts(record, point, held));
    if (const auto* refusal = verdict.refused()) {
        if (record.kind == InputKind::text) joiner_.reset();
        if (mode_ == Mode::log) report(record, point, [&](Json& message) { message.set("refused", refusal->reason); });
        return;
    }
    stripModifiers_ = std::get<InputVerdict::Allow>(verdict.value).stripModifiers;
    // A click or a key can move the focus into a password field, and what follows in the batch must not go there.
    const bool isPointer = record.kind == InputKind::pointer || record.kind == InputKind::pen;
    const bool isDown = record.phase == InputPhase::down;
    if (injects() && isDown && isPointer) ports_.focus.willMoveFocus({.click = point});
    if (injects() && isDown && record.kind == InputKind::key) {
        const auto code = keyCode(record);
        // NOLINTNEXTLINE(misc-redundant-expression): two keys; clang-tidy 14 sees one behind an operator call
        const bool isReturn = code == returnKey || code == enterKey;
        if (code == tabKey || isReturn) ports_.focus.willMoveFocus({.isReturn = isReturn});
    }
    act(record, point);
    const bool mayMoveFocus =
        (isPointer && (isDown || record.phase == InputPhase::up)) || (record.kind == InputKind::key && isDown);
    if (mayMoveFocus) {
        isSecureKnown_ = false;
        mayHaveMovedFocus_ = injects();
    }
}

/// The window list is the dearest fact, so it is read only where the verdict can turn on it.
InputSafety::Facts ScreenInput::facts(const InputRecord& record, Point point, const Holds& held) {
    const bool isPointer = record.kind == InputKind::pointer || record.kind == InputKind::pen;
    const bool pressesOrDrags =
        isPointer && (record.phase == InputPhase::down || (record.phase == InputPhase::move && held.button));
    // Asking the focused app takes milliseconds, so it is asked once a batch, and not at all for a plain move, which
    // secure input only strips of its modifiers.
    const bool isPlainMove =
        (isPointer && record.phase == InputPhase::move && !held.button) || record.kind == InputKind::hover;
    if (!isPlainMove && !std::exchange(isSecureKnown_, true)) {
        // A click into a password field reaches the app a moment after it is posted, and what follows it must not.
        if (std::exchange(mayHaveMovedFocus_, false)) ports_.focus.awaitPostedInput();
        isSecure_ = ports_.focus.isSecureInput();
    }
    InputSafety::Facts facts{
        .secureInput = isSecure_, .holdsButton = held.button, .holdsKey = held.key, .gestureOpen = held.gesture};
    const bool isPlacedGuard = pressesOrDrags || record.kind == InputKind::scroll || record.kind == InputKind::gesture;
    const bool types =
        (record.kind == InputKind::key && record.phase == InputPhase::down) || record.kind == InputKind::text;
    if (!isPlacedGuard && !types) return facts;
    // Nothing is known to be safe when the windows cannot be listed.
    ScreenWindows::Rows rows = ports_.windows.rows();
    KeyboardPrivacy keyboard = types ? keyboardPrivacy(rows) : KeyboardPrivacy::open;
    // Typing that nothing but a verdict to come would refuse waits for it, rather than being lost: a user types on the
    // phone as soon as the stream opens, while a new stream may not have judged the windows yet.
    if (keyboard == KeyboardPrivacy::unread && !isSecure_ && !ScreenPrivacy::authPromptOnScreen(*rows)) {
        awaitVerdict(rows, keyboard);
        // The focus may have moved meanwhile.
        facts.secureInput = isSecure_ = ports_.focus.isSecureInput();
    }
    facts.authPromptOnScreen = !rows || ScreenPrivacy::authPromptOnScreen(*rows);
    if (isPlacedGuard) facts.protectedUnderPoint = !rows || ScreenPrivacy::protectedAt(point, *rows);
    if (types) facts.privateKeyboard = keyboard != KeyboardPrivacy::open;
    return facts;
}

/// The window that has the keyboard is judged as the picture judges it. One that cannot be found is taken as private;
/// one that is private only until judged is unread.
ScreenInput::KeyboardPrivacy ScreenInput::keyboardPrivacy(const ScreenWindows::Rows& rows) {
    if (!rows) return KeyboardPrivacy::closed;
    const auto id = ports_.focus.focusedWindow();
    if (!id) return KeyboardPrivacy::open;
    const auto listed = std::ranges::find(*rows, *id, &WindowRow::id);
    std::optional<WindowRow> row = listed != rows->end() ? std::optional(*listed) : ports_.windows.window(*id);
    if (!row) return KeyboardPrivacy::closed;
    if (ScreenPrivacy::isPrivate(*row) && row->verdict == Verdict::notKnown) {
        row->verdict = Verdict::ordinary;
        return ScreenPrivacy::isPrivate(*row) ? KeyboardPrivacy::closed : KeyboardPrivacy::unread;
    }
    return ScreenPrivacy::isPrivate(*row) ? KeyboardPrivacy::closed : KeyboardPrivacy::open;
}

void ScreenInput::awaitVerdict(ScreenWindows::Rows& rows, KeyboardPrivacy& keyboard) {
    // Each window is waited for once: typing that follows a wait that ran out is refused at once.
    const WindowId window = ports_.focus.focusedWindow().value_or(0);
    if (!unread_ || unread_->window != window) unread_ = Unread{window, Deadline(verdictWait)};
    if (isCut_ || isReleaseBehind()) return;
    std::unique_lock lock(wakeMutex_);
    const auto isCut = [&] { return isCut_ || (releasesQueued_ > 0 && holdsAnything()); };
    while (keyboard == KeyboardPrivacy::unread && !unread_->until.hasPassed()) {
        if (wake_.wait_for(lock, std::min(verdictPoll, unread_->until.remaining()), isCut)) return;
        lock.unlock();
        rows = ports_.windows.rows();
        keyboard = keyboardPrivacy(rows);
        lock.lock();
    }
}

bool ScreenInput::isReleaseBehind() {
    return std::ranges::any_of(behind_, [this](const InputRecord& record) {
        const Holds held = holds(record);
        return InputSafety::isRelease(record, held.button, held.key, held.gesture);
    });
}

bool ScreenInput::holdsAnything() const {
    return buttons_.holdsAny() || !heldKeys_.empty() || gesture_.open || scrolls_.open();
}

void ScreenInput::wake() {
    // Taken between the change and the call, so that a wait that has yet to begin sees the change.
    { const std::scoped_lock lock(wakeMutex_); }
    wake_.notify_all();
}

void ScreenInput::act(const InputRecord& record, Point point) {
    const bool logs = mode_ == Mode::log;
    switch (record.kind) {
    case InputKind::pointer:
    case InputKind::pen:
        if (logs) report(record, point);
        return pointer(record, point);
    case InputKind::hover:
        last_ = point;
        if (logs) return report(record, point);
        for (const ButtonEvent& event : buttons_.apply(record)) mouse(event, point, &record);
        return;
    case InputKind::scroll: {
        const auto posts = scrolls_.apply(record);
        if (logs) {
            return report(record, point, [&](Json& message) {
                Json::Array items;
                for (const auto& post : posts) {
                    items.push_back(Json::object({{"scrollPhase", post.scrollPhase},
                                                  {"momentumPhase", post.momentumPhase},
                                                  {"dx", post.dx},
                                                  {"dy", post.dy}}));
                }
                message.set("posts", Json(std::move(items)));
            });
        }
        for (const auto& post : posts) scroll(post, point, flagsOf(record));
        return;
    }
    case InputKind::key:
        if (logs) return report(record, point);
        return typeKey(record);
    case InputKind::text: {
        const std::string text = joiner_.push(static_cast<std::uint16_t>(record.a));
        if (logs) return report(record, point, [&](Json& message) { message.set("text", text); });
        pendingText_ += text;
        return;
    }
    case InputKind::gesture: {
        const auto posts = gesture_.apply(record, true);
        if (logs) {
            return report(record, point, [&](Json& message) {
                Json::Array items;
                for (const auto& post : posts) items.emplace_back(postText(post));
                message.set("posts", Json(std::move(items)));
            });
        }
        for (const auto& post : posts) gesture(post, point, flagsOf(record));
        return;
    }
    case InputKind::releaseAll:
        if (logs) report(record, point);
        return releaseEverything();
    }
}

void ScreenInput::pointer(const InputRecord& record, Point point) {
    last_ = point;
    for (const ButtonEvent& event : buttons_.apply(record)) mouse(event, point, &record);
}

void ScreenInput::typeKey(const InputRecord& record) {
    const auto code = keyCode(record);
    if (!code) return;
    const bool isDown = record.phase == InputPhase::down;
    if (isDown) {
        if (record.b == HIDKeys::byCharacter) byCharacter_[record.a] = *code;
        heldKeys_.insert(*code);
    } else if (record.phase == InputPhase::move) {
        return;
    } else {
        byCharacter_.erase(record.a);
        heldKeys_.erase(*code);
    }
    if (const auto mask = modifierMask(*code)) {
        const bool twinHeld = std::ranges::any_of(heldKeys_, [&](KeyCode held) { return modifierMask(held) == mask; });
        if (isDown) modifierFlags_ |= *mask;
        if (!isDown && !twinHeld) modifierFlags_ &= ~*mask;
    }
    static_cast<void>(posted(ports_.keyboard.post(*code, isDown, flagsOf(record))));
}

std::optional<KeyCode> ScreenInput::keyCode(const InputRecord& record) {
    const auto usage = static_cast<std::uint16_t>(record.a);
    const auto mac = HIDKeys::macKeyCode(usage);
    if (record.b != HIDKeys::byCharacter) return mac;
    if (record.phase != InputPhase::down) {
        if (const auto found = byCharacter_.find(record.a); found != byCharacter_.end()) return found->second;
    }
    const auto character = HIDKeys::usCharacter(usage);
    if (!character) return mac;
    return layoutKey(ports_.keyboard, *character, mac.value_or(0));
}

void ScreenInput::endGestures() {
    for (const GesturePost& post : gesture_.end(true)) gesture(post, last_, 0);
    for (const auto& post : scrolls_.end()) scroll(post, last_, 0);
}

void ScreenInput::releaseEverything() {
    endGestures();
    for (const ButtonEvent& event : buttons_.releaseAll()) mouse(event, last_, nullptr);
    if (injects()) {
        for (const KeyCode code : heldKeys_) static_cast<void>(posted(ports_.keyboard.post(code, false, 0)));
    }
    heldKeys_.clear();
    byCharacter_.clear();
    joiner_.reset();
    modifierFlags_ = 0;
}

void ScreenInput::mouse(const ButtonEvent& event, Point point, const InputRecord* record) {
    if (!injects()) return;
    // A release of its own leaves the user's modifiers as they are.
    const std::optional<EventFlags> flags = record ? std::optional(flagsOf(*record)) : std::nullopt;
    Pointer& pointer = ports_.pointer;
    // A release is posted even where the pointer could not be moved, so that no button stays down.
    static_cast<void>(posted(pointer.move(point)));
    if (event.kind == ButtonEvent::Kind::moved || event.kind == ButtonEvent::Kind::dragged) return;
    const bool isDown = event.kind == ButtonEvent::Kind::down;
    static_cast<void>(posted(pointer.press(mouseButton(event.button), isDown, event.clicks, flags)));
    if (isDown && event.button == PointerButtons::Button::left && !isAgent_) {
        focusQueue_.async([this, point] { focusNews_.clicked(point); });
    }
}

void ScreenInput::scroll(const ScrollPhaseTracker::Post& post, Point point, EventFlags flags) {
    if (!injects() || (post.dx == 0 && post.dy == 0)) return;
    if (posted(ports_.pointer.move(point))) static_cast<void>(posted(ports_.pointer.scroll(post.dx, post.dy, flags)));
}

void ScreenInput::gesture(const GesturePost& post, Point point, EventFlags flags) {
    if (!injects()) return;
    Pointer& pointer = ports_.pointer;
    const auto phase = [&] {
        if (post.kind == GesturePost::Kind::begin) return GesturePhase::began;
        if (post.kind == GesturePost::Kind::change) return GesturePhase::changed;
        return post.cancelled ? GesturePhase::cancelled : GesturePhase::ended;
    };
    switch (post.kind) {
    case GesturePost::Kind::move:
        if (buttons_.holdsAny()) return;
        last_ = point;
        static_cast<void>(posted(pointer.move(point)));
        return;
    case GesturePost::Kind::bracketBegin:
    case GesturePost::Kind::bracketEnd:
        static_cast<void>(posted(pointer.bracket(post.kind == GesturePost::Kind::bracketBegin, point, flags)));
        return;
    case GesturePost::Kind::begin:
    case GesturePost::Kind::change:
    case GesturePost::Kind::end: {
        const bool isMagnify = post.gesture == GestureTracker::Gesture::magnify;
        // A gesture that the desktop lacks posts nothing at all.
        if (!(isMagnify ? features_.magnify : features_.rotate)) return;
        const double value = post.kind == GesturePost::Kind::change ? post.value : 0;
        const PointerGesture which = isMagnify ? PointerGesture::magnify : PointerGesture::rotate;
        static_cast<void>(posted(pointer.gesture(which, phase(), value, point, flags)));
        return;
    }
    }
}

EventFlags ScreenInput::flagsOf(const InputRecord& record) const {
    if (stripModifiers_) return 0;
    EventFlags flags = modifierFlags_;
    const std::pair<std::uint8_t, EventFlags> masks[] = {
        {InputModifiers::shift, EventFlag::shift},   {InputModifiers::control, EventFlag::control},
        {InputModifiers::option, EventFlag::option}, {InputModifiers::command, EventFlag::command},
        {InputModifiers::capsLock, alphaShift},      {InputModifiers::function, EventFlag::function}};
    for (const auto& [bit, mask] : masks) {
        if ((record.modifiers & bit) != 0) flags |= mask;
    }
    return flags;
}

bool ScreenInput::posted(bool reached) {
    lastPostAt = Clock::uptime().count();
    return reached;
}

void ScreenInput::report(const InputRecord& record, Point point, const std::function<void(Json&)>& more) {
    Json message = Json::object({{"t", "helper.input"},
                                 {"kind", static_cast<int>(record.kind)},
                                 {"phase", static_cast<int>(record.phase)},
                                 {"x", oneDecimal(point.x)},
                                 {"y", oneDecimal(point.y)},
                                 {"buttons", record.buttons},
                                 {"a", record.a},
                                 {"b", record.b},
                                 {"pressure", record.pressure},
                                 {"modifiers", record.modifiers}});
    if (more) more(message);
    emit_(message);
}

void ScreenInput::reportImplicit(const ButtonEvent& event) {
    emit_(Json::object({{"t", "helper.input"},
                        {"kind", 1},
                        {"phase", 2},
                        {"x", oneDecimal(last_.x)},
                        {"y", oneDecimal(last_.y)},
                        {"buttons", buttonBit(event.button)},
                        {"implicit", true}}));
}

} // namespace tolvi
