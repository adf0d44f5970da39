#include "TolviLinux/Privacy/AccessibleFocus.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/XPing.h"
#include "TolviLinux/Privacy/Accessibility.h"
#include "TolviLinux/X11/XOrigin.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <array>
#include <thread>

namespace tolvi {
namespace {

using namespace AccessibleTree;

/// The whole search, the climb from each focused element to its window included.
constexpr Seconds searchTimeout = 500ms;
/// How long a window whose focus could not be known stays so before it is searched again: not at all after the first
/// time, since under load one reply comes late and the next in time (measured: a browser found again 25 ms after one
/// late reply, where a fixed pause kept it not known for half a second), and then twice as long each time it stays so,
/// up to the most, so that an app that has stopped answering costs each caller at most one wait in that time.
constexpr Seconds firstUnknownPause = 125ms;
constexpr Seconds unknownPause = 500ms;

Seconds pauseAfter(int unknownTimes) {
    if (unknownTimes <= 1) return 0s;
    return std::min(unknownPause, firstUnknownPause * (1 << std::min(unknownTimes - 2, 4)));
}
/// A browser of the Chromium family builds its page's tree once something has asked for it, a few milliseconds later
/// (measured: 6 to 20 ms), and names a window's frame after its title a moment after X: its window is searched again
/// that long before its focus counts as not known.
constexpr Seconds pageWait = 200ms;
constexpr Seconds pagePoll = 15ms;
/// How long input that may have put the focus in a password field counts as secure at most, while the focus is not seen
/// to follow: a browser's page may act on it tens of milliseconds after the browser has answered, more under load.
constexpr Seconds settleTimeout = 1s;

constexpr std::string_view secureSubrole = "AXSecureTextField";

/// The client that a window of X's input focus belongs to: the first with WM_STATE from it up, else its top.
std::optional<xcb_window_t> clientAround(XConnection& x, xcb_window_t window) {
    const xcb_atom_t wmState = x.atom("WM_STATE");
    std::optional<xcb_window_t> top;
    for (int depth = 0; window != XCB_WINDOW_NONE && window != x.root() && depth < maxDepth; ++depth) {
        const auto property =
            x.reply(xcb_get_property_reply, xcb_get_property(x.get(), false, window, wmState, XCB_ATOM_ANY, 0, 0));
        if (property && property->type != XCB_ATOM_NONE) return window;
        top = window;
        const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.get(), window));
        if (!tree) return std::nullopt;
        window = tree->parent;
    }
    return top;
}

FocusedElement describe(std::int64_t role, std::uint64_t states) {
    if (role == passwordText)
        return {.role = "AXTextField", .subrole = std::string(secureSubrole), .caretSettable = true};
    if (role == terminal) return {.role = "AXTextArea", .caretSettable = true};
    if (!(states & editable)) return {.role = "AXUnknown"};
    if (role != text && role != entry) return {.role = "AXGroup", .caretSettable = true};
    return {.role = states & multiLine ? "AXTextArea" : "AXTextField", .caretSettable = true};
}

bool isQtTextArea(std::int64_t role, std::uint64_t states, bool isQt) {
    return isQt && role == text && (states & editable) && (states & multiLine);
}

std::string identityOf(const Accessibility::Element& element) {
    return element.service + element.path;
}

/// Whether the pointer is over that window, on top.
bool isUnderPointer(XConnection& x, xcb_window_t window) {
    const auto pointer = x.reply(xcb_query_pointer_reply, xcb_query_pointer(x.get(), x.root()));
    if (!pointer || pointer->child == XCB_WINDOW_NONE) return false;
    const std::vector<xcb_window_t> tops = XWindow::topLevels(x, {window});
    return !tops.empty() && tops.front() == pointer->child;
}

} // namespace

std::optional<xcb_window_t> AccessibleFocus::keyboardWindow() {
    if (const auto active = XWindowManager(x_).activeWindow()) return active;
    const auto focus = x_.reply(xcb_get_input_focus_reply, xcb_get_input_focus(x_.get()));
    if (!focus || focus->focus == XCB_INPUT_FOCUS_NONE) return std::nullopt;
    xcb_window_t window = focus->focus;
    // The keys go to the window under the pointer.
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT || window == x_.root()) {
        const auto pointer = x_.reply(xcb_query_pointer_reply, xcb_query_pointer(x_.get(), x_.root()));
        if (!pointer || pointer->child == XCB_WINDOW_NONE) return std::nullopt;
        window = pointer->child;
    }
    return clientAround(x_, window);
}

std::int32_t AccessibleFocus::focusedPid() {
    const auto window = keyboardWindow();
    return window ? XWindow::read(x_, *window).value_or(XWindow{}).pid : 0;
}

std::optional<WindowId> AccessibleFocus::focusedWindow() {
    return keyboardWindow();
}

AccessibleFocus::Answer AccessibleFocus::focusedNow() {
    const auto window = keyboardWindow();
    Answer answer = focusOf(window);
    answer.isUnknown |= isKeyboardElsewhere(window);
    {
        const std::scoped_lock told(toldMutex_);
        told_.window = window.value_or(XCB_NONE);
        told_.focus = answer.found ? std::optional(identityOf(answer.found->element)) : std::nullopt;
        told_.isMultiLine = answer.found && (answer.found->states & multiLine);
        // Input is handled in order, so the latest move decides where what follows it goes.
        if (told_.move) move_ = std::exchange(told_.move, std::nullopt);
    }
    if (move_ && isSettling(*move_, window, answer)) {
        answer.isSettling = true;
    } else {
        move_.reset();
    }
    return answer;
}

bool AccessibleFocus::isKeyboardElsewhere(std::optional<xcb_window_t> window) {
    if (!grabs_) grabs_ = XKeyboardGrabs::shared();
    const auto state = grabs_->now();
    // Without a server there are no keys to go anywhere; one that does not answer may send them anywhere.
    if (!state) return x_.isOpen();
    if (!state->isGrabbed || state->into == x_.root()) return false;
    return !window || grabs_->holds(*state, *window) != true;
}

FocusKind AccessibleFocus::Answer::kind() const {
    if (hasPasswordFocused()) return FocusKind::password;
    if (isUnknown || isSettling) return FocusKind::notKnown;
    return found && describe(found->role, found->states).caretSettable ? FocusKind::text : FocusKind::other;
}

AccessibleFocus::Answer AccessibleFocus::focusOf(std::optional<xcb_window_t> window) {
    if (!window) return {};
    // A desktop without the bus has no app that could tell of a password field.
    if (!connect()) return {.isUnknown = !apps_.hasNoBus()};
    // Each question to an app that does not answer waits out its time, and the input queue and the watch of secure
    // input both ask: without a pause between the searches, one of them would wait its turn for as long as the app
    // stays silent.
    if (unknown_ && unknown_->window == *window && !unknown_->until.hasPassed()) return {.isUnknown = true};
    const int times = unknown_ && unknown_->window == *window ? unknown_->times + 1 : 1;
    unknown_.reset();
    const auto unknown = [&] {
        unknown_ = Unknown{*window, Deadline(pauseAfter(times)), times};
        return Answer{.isUnknown = true};
    };
    if (remembered_ && remembered_->window == *window) {
        const BusReply states = ask(remembered_->element, "Accessible", "GetState");
        // An app that does not answer would not answer a search either.
        if (states.error == Bus::noReply) return unknown();
        if (statesIn(states) & focused) {
            remembered_->states = statesIn(states);
            return {remembered_};
        }
    }
    remembered_.reset();
    const XWindow front = XWindow::read(x_, *window).value_or(XWindow{});
    if (front.pid == 0) return {.windowPid = 0};
    Answer answer = search(front);
    if (answer.isUnknown) return unknown();
    answer.windowPid = front.pid;
    // A container can keep its own focused state while the focus moves inside it, so only a text is remembered.
    const auto& found = answer.found;
    if (found && !answer.isSecure() && describe(found->role, found->states).caretSettable) remembered_ = found;
    return answer;
}

void AccessibleFocus::forget() {
    const std::scoped_lock lock(mutex_);
    remembered_.reset();
}

std::optional<FocusedElement> AccessibleFocus::focusedElement() {
    const std::scoped_lock lock(mutex_);
    return elementOf(focusedNow());
}

std::optional<FocusedElement> AccessibleFocus::elementOf(const Answer& answer) {
    const auto& found = answer.found;
    if (!found) return std::nullopt;
    FocusedElement result = describe(found->role, found->states);
    result.pid = found->pid;
    result.hash = std::hash<std::string>{}(found->element.service + found->element.path);
    return result;
}

/// One search where the three questions would make three, as a watch of the focus asks them several times a second.
FocusState AccessibleFocus::focusState() {
    const std::scoped_lock lock(mutex_);
    const Answer answer = focusedNow();
    FocusState state{.element = elementOf(answer), .kind = answer.kind()};
    // The window's process as the search read it, rather than the keyboard's window looked up and read again.
    if (state.element && state.element->pid > 0) {
        state.pid = state.element->pid;
    } else {
        state.pid = answer.windowPid ? *answer.windowPid : focusedPid();
    }
    return state;
}

void AccessibleFocus::awaitPostedInput() {
    // An app that is known not to speak AT-SPI has no focus to tell, however long it is given. A click on another
    // window may still give that one the keyboard, in the window manager's own time.
    {
        const std::scoped_lock lock(mutex_);
        const bool isClick = [&] {
            const std::scoped_lock told(toldMutex_);
            return (told_.move ? told_.move : move_).value_or(Move{}).click.has_value();
        }();
        const auto window = keyboardWindow();
        const auto front = window ? XWindow::read(x_, *window) : std::nullopt;
        if (front && front->pid > 0 && (!isClick || isUnderPointer(x_, *window)) && connect() &&
            apps_.appOf(front->pid, messageTimeout).presence == Presence::absent)
            return;
    }
    static const std::atomic<bool> isNeverCut{false};
    awaitActiveWindow(isNeverCut);
}

void AccessibleFocus::willMoveFocus(const FocusMove& move) {
    // Judged when next asked, and without waiting for a search under way, so that a click costs next to nothing here.
    // The focus before a key is the one found before it was posted.
    const std::scoped_lock told(toldMutex_);
    if (move.isReturn && told_.isMultiLine) return;
    told_.move =
        Move{.click = move.click, .window = told_.window, .before = told_.focus, .until = Deadline(settleTimeout)};
}

/// The app has acted on the move once the focus is seen where it led: in a password field, where the normal rule holds,
/// or for a key, anywhere but where it was.
bool AccessibleFocus::isSettling(Move& move, std::optional<xcb_window_t> window, const Answer& answer) {
    if (move.until.hasPassed()) return false;
    if (!move.mayReachPassword) move.mayReachPassword = mayReachPassword(move);
    if (!*move.mayReachPassword) return false;
    if (window != move.window || answer.isUnknown) return true;
    if (answer.hasPasswordFocused()) return false;
    return move.click || !answer.found || identityOf(answer.found->element) == move.before;
}

bool AccessibleFocus::mayReachPassword(Move& move) {
    std::optional<XWindow> front;
    std::optional<Point> click;
    if (move.click) {
        const Point origin = desktopOrigin(x_);
        click = Point{move.click->x + origin.x, move.click->y + origin.y};
        // The window clicked may not have the keyboard yet.
        for (XWindow& client : XWindow::clients(x_)) {
            if (client.isOnScreen() && client.bounds.contains(*click)) {
                front = std::move(client);
                break;
            }
        }
    } else if (move.window != XCB_NONE) {
        front = XWindow::read(x_, move.window);
    }
    if (!front) return false;
    move.window = front->id;
    const auto fields = passwordFields(*front, click.has_value());
    if (!fields) return true;
    if (!click) return !fields->empty();
    return std::ranges::any_of(*fields, [&](const Rect& field) { return field.contains(*click); });
}

std::optional<std::vector<Rect>> AccessibleFocus::passwordFields(const XWindow& window, bool needsFrames) {
    // An app with no tree has no known focus, and is not held to one.
    if (window.pid == 0) return std::vector<Rect>{};
    if (!connect()) return apps_.hasNoBus() ? std::optional(std::vector<Rect>{}) : std::nullopt;
    const Deadline deadline(searchTimeout);
    const BusApp app = apps_.appOf(window.pid, std::min(deadline.remaining(), messageTimeout));
    if (app.presence == Presence::absent) return std::vector<Rect>{};
    if (app.presence == Presence::notKnown) return std::nullopt;
    const auto frame = frameShowing(app.root, window, deadline);
    if (!frame || !*frame) return std::nullopt;
    const auto found = focusableOfRole(*bus_, **frame, passwordText, deadline);
    if (!found) return std::nullopt;
    std::vector<Rect> frames(found->size());
    if (!needsFrames || found->empty()) return frames;
    constexpr int screenCoordinates = 0;
    std::vector<BusCall> calls{{objectOf(**frame, "Component"), "GetExtents", "u", {screenCoordinates}}};
    for (const Element& field : *found)
        calls.push_back({objectOf(field, "Component"), "GetExtents", "u", {screenCoordinates}});
    const std::vector<BusReply> replies = bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout));
    const auto whole = Accessibility::extentsIn(replies[0]);
    if (!whole) return std::nullopt;
    // GTK 4 counts from the window's corner, as it cannot know where the window is: its frame lies at the origin.
    const Rect client = window.client();
    const bool isLocal = whole->x == 0 && whole->y == 0 && (client.x != 0 || client.y != 0);
    for (std::size_t i = 0; i < found->size(); ++i) {
        const auto box = Accessibility::extentsIn(replies[i + 1]);
        if (!box) return std::nullopt;
        frames[i] = isLocal ? Rect{box->x + client.x, box->y + client.y, box->width, box->height} : *box;
    }
    return frames;
}

bool AccessibleFocus::isSecureInput() {
    const std::scoped_lock lock(mutex_);
    return focusedNow().isSecure();
}

bool AccessibleFocus::insertsWideCharacters() {
    const std::scoped_lock lock(mutex_);
    const Answer answer = focusedNow();
    return !answer.isSecure() && answer.found &&
           isQtTextArea(answer.found->role, answer.found->states, answer.found->isQt);
}

AccessibleFocus::Insertion AccessibleFocus::insertAtCaret(std::string_view text) {
    const std::scoped_lock lock(mutex_);
    const Answer answer = focusedNow();
    const auto& found = answer.found;
    if (!found || answer.isSecure() || !describe(found->role, found->states).caretSettable) return Insertion::refused;
    if (!isQtTextArea(found->role, found->states, found->isQt)) return Insertion::byKeys;
    const Element& element = found->element;
    const BusObject textObject{element.service, element.path, "org.a11y.atspi.Text"};
    const auto length = [&] { return bus_->property(textObject, "CharacterCount", messageTimeout).wholeNumber(); };
    const auto isDone = [](const BusReply& reply) { return reply.value() == true; };

    auto caret = bus_->property(textObject, "CaretOffset", messageTimeout).wholeNumber();
    const auto selections = ask(element, "Text", "GetNSelections").value().wholeNumber();
    if (!caret || *caret < 0 || !selections) return Insertion::refused;
    if (*selections > 0) {
        const BusReply selection = ask(element, "Text", "GetSelection", "i", {0});
        const auto start = selection.value(0).wholeNumber();
        const auto end = selection.value(1).wholeNumber();
        if (!start || !end) return Insertion::refused;
        if (*start < *end) {
            if (!isDone(ask(element, "EditableText", "DeleteText", "ii", {*start, *end}))) return Insertion::refused;
            caret = *start;
        }
    }
    // Qt counts offsets and lengths in UTF-16 units, and cuts the text to the length given.
    const auto before = length();
    const auto units = static_cast<std::int64_t>(Text::utf16Length(text));
    if (!before || !ask(element, "EditableText", "InsertText", "isi", {*caret, std::string(text), units}))
        return Insertion::refused;
    const auto after = length();
    if (!after) return Insertion::refused;
    // Qt answers true even for an element that has nowhere to put it.
    if (*after == *before) return Insertion::byKeys;
    // KWrite leaves its caret at the end of the document.
    const bool isPlaced = isDone(ask(element, "Text", "SetCaretOffset", "i", {*caret + *after - *before}));
    return isPlaced ? Insertion::inserted : Insertion::refused;
}

/// From the desktop's corner.
std::optional<Rect> AccessibleFocus::extentsOf(const BusReply& reply) {
    const auto box = Accessibility::extentsIn(reply);
    if (!box) return std::nullopt;
    const Point origin = desktopOrigin(x_);
    return Rect{box->x - origin.x, box->y - origin.y, box->width, box->height};
}

FocusPlace AccessibleFocus::focusPlace() {
    constexpr int screenCoordinates = 0;
    const std::scoped_lock lock(mutex_);
    const auto found = focusedNow().found;
    if (!found) return {};
    const Element& element = found->element;
    FocusPlace place;
    place.frame = extentsOf(ask(element, "Component", "GetExtents", "u", {screenCoordinates}));
    const BusObject text{element.service, element.path, "org.a11y.atspi.Text"};
    const auto offset = bus_->property(text, "CaretOffset", messageTimeout).wholeNumber();
    if (!offset || *offset < 0) return place;
    const auto extents = [&](std::int64_t at) {
        return extentsOf(ask(element, "Text", "GetCharacterExtents", "iu", {at, screenCoordinates}));
    };
    place.caret = extents(*offset);
    // At the end of a text there is no character to measure, so the caret stands after the one before.
    if ((!place.caret || place.caret->height <= 0) && *offset > 0) {
        if (const auto before = extents(*offset - 1); before && before->height > 0) {
            place.caret = Rect{before->maxX(), before->y, 0, before->height};
        }
    }
    return place;
}

void AccessibleFocus::enableAccessibility() {
    // The toolkits' switch. The screen reader's, beside it, would make some desktops start speaking. Its answer tells
    // nothing that the questions after it do not.
    std::call_once(enabled_, [this] {
        session_.send({"org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", true}, "Set", "ssv",
                      {"org.a11y.Status", "IsEnabled", BusMessage::variant("b", true)});
    });
}

bool AccessibleFocus::connect() {
    bus_ = apps_.bus();
    return bus_ != nullptr;
}

BusReply AccessibleFocus::ask(const Element& element, const char* interface, const char* method,
                              std::string_view signature, const Json::Array& values) {
    return bus_->call(objectOf(element, interface), method, signature, values, messageTimeout);
}

/// An app that is surely not on the bus has no known focus, and none that is secure: it cannot tell of a password
/// field, and takes no text from `type-text`. A window of a program that may still join is held by its verdict instead.
/// One that may be there, as far as the bus could tell, has a focus not known.
AccessibleFocus::Answer AccessibleFocus::search(const XWindow& front) {
    const Deadline deadline(searchTimeout);
    const BusApp onBus = apps_.appOf(front.pid, std::min(deadline.remaining(), messageTimeout));
    if (onBus.presence == Presence::absent) return {};
    if (onBus.presence == Presence::notKnown) return {.isUnknown = true};
    const Element* const app = &onBus.root;
    auto frame = frameShowing(*app, front, deadline);
    // A window's title and its frame's name change a moment apart, as a page that names itself after what has the
    // focus does with every move of the focus: the two are compared again for a while.
    const Deadline nameDeadline(std::min(pageWait, deadline.remaining()));
    while (frame && !*frame && !nameDeadline.hasPassed()) {
        std::this_thread::sleep_for(pagePoll);
        const auto now = XWindow::read(x_, front.id);
        if (!now) break;
        frame = frameShowing(*app, *now, deadline);
    }
    if (!frame || !*frame || deadline.hasPassed()) {
        return {.isUnknown = true};
    }
    // GTK 3, LibreOffice and the browsers search their own trees, which are too large to walk from here; Qt and GTK 4
    // cannot, and theirs are walked. The first questions of both ways go together, with the one of the toolkit.
    const std::vector<BusReply> first = bus_->callAll({matching(**frame, focused, std::nullopt),
                                                       {objectOf(**frame, "Accessible"), "GetChildren"},
                                                       BusCall::property(objectOf(*app, "Application"), "ToolkitName"),
                                                       {objectOf(**frame, "Accessible"), "GetState"},
                                                       {objectOf(**frame, "Accessible"), "GetRole"}},
                                                      std::min(deadline.remaining(), messageTimeout));
    std::optional<std::vector<Candidate>> candidates;
    if (const auto found = matchesIn(first[0])) {
        candidates = described(*found, **frame, deadline);
    } else if (first[1]) {
        // GTK 4 marks only the window itself showing, and the rest visible.
        const auto shows = [](std::uint64_t states) { return (states & (showing | visible)) != 0; };
        candidates = walk(
            *bus_, Accessibility::elementsIn(first[1]), deadline,
            [](std::uint64_t states) { return (states & focused) != 0; },
            [&](std::uint64_t states) { return shows(states) && !(states & managesDescendants); });
    }
    if (!candidates) {
        return {.isUnknown = true};
    }
    // A window can be a text field itself, as a Qt text edit shown alone is: it is the focus when nothing in it is.
    if (first[3] && (statesIn(first[3]) & focused))
        candidates->push_back({**frame, 0, statesIn(first[3]), first[4].value().integer()});
    Answer answer = choose(*candidates);
    // A browser, of the Chromium family or Firefox, has a focus in its window whenever its tree shows: none is a page
    // that it has not shown yet, or a tree that has stopped telling, whose fields are not known.
    const bool isBrowser = first[2].value() == "Chromium" || first[2].value() == "Gecko";
    const Deadline pageDeadline(std::min(pageWait, deadline.remaining()));
    while (isBrowser && !answer.found && !answer.isUnknown && !pageDeadline.hasPassed()) {
        std::this_thread::sleep_for(pagePoll);
        const auto found =
            matches(*bus_, **frame, focused, std::nullopt, std::min(deadline.remaining(), messageTimeout));
        candidates = found ? described(*found, **frame, deadline) : std::nullopt;
        if (!candidates) return {.isUnknown = true};
        answer = choose(*candidates);
    }
    if (isBrowser && !answer.found) return {.isUnknown = true};
    if (answer.found) {
        answer.found->isQt = first[2].value() == "Qt";
        answer.found->window = front.id;
        answer.found->pid = front.pid;
    }
    return answer;
}

/// The app's frame that it marks active, or else the one named as the window is: a browser may not mark it.
std::optional<std::optional<AccessibleFocus::Element>>
AccessibleFocus::frameShowing(const Element& app, const XWindow& front, Deadline deadline) {
    const BusReply children = ask(app, "Accessible", "GetChildren");
    if (!children) return std::nullopt;
    std::vector<Element> frames = Accessibility::elementsIn(children);
    if (frames.size() > maxLevelWidth) return std::nullopt;
    std::vector<BusCall> calls;
    for (const Element& frame : frames) {
        calls.push_back({objectOf(frame, "Accessible"), "GetState"});
        if (front.title) calls.push_back(BusCall::property(objectOf(frame, "Accessible"), "Name"));
    }
    const std::vector<BusReply> replies = bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout));
    const std::size_t stride = front.title ? 2 : 1;
    std::optional<Element> named;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (statesIn(replies[i * stride]) & active) return frames[i];
        if (!named && front.title && replies[i * stride + 1].value() == *front.title) named = frames[i];
    }
    return named;
}

/// Toolkits mark more than the focus itself focused: the current tab, the container, widgets that pass their focus
/// on, the inner part of a text view. The element that takes the keys is the deepest of them that can take the focus
/// and shows, or else the deepest that shows; GTK 4 marks it visible but not showing. Any password field among them
/// makes the input secure, showing or not, and so does one whose role cannot be read.
AccessibleFocus::Answer AccessibleFocus::choose(const std::vector<Candidate>& candidates) {
    const Candidate* deepest = nullptr;
    bool isSecure = false;
    const auto rank = [](const Candidate& each) {
        return std::tuple((each.states & focusable) != 0, (each.states & showing) != 0, each.depth);
    };
    for (const Candidate& candidate : candidates) {
        if (!candidate.role) return {.isUnknown = true};
        isSecure |= *candidate.role == passwordText;
        if ((candidate.states & (showing | visible)) && (!deepest || rank(candidate) > rank(*deepest)))
            deepest = &candidate;
    }
    if (!deepest) return {.found = std::nullopt, .isUnknown = isSecure};
    return {
        Found{.element = deepest->element, .role = *deepest->role, .states = deepest->states, .isSecure = isSecure}};
}

/// The states and roles of the focused elements that the toolkit found, and their depths.
std::optional<std::vector<AccessibleFocus::Candidate>>
AccessibleFocus::described(const std::vector<Element>& found, const Element& window, Deadline deadline) {
    std::vector<BusCall> calls;
    calls.reserve(2 * found.size());
    for (const Element& element : found) calls.push_back({objectOf(element, "Accessible"), "GetState"});
    for (const Element& element : found) calls.push_back({objectOf(element, "Accessible"), "GetRole"});
    const std::vector<BusReply> replies = bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout));
    // One match is the common case, and needs no depth.
    const auto depths =
        found.size() == 1 ? std::optional(std::vector<int>{0}) : depthsBelow(*bus_, found, window, deadline);
    if (!depths) return std::nullopt;
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!replies[i]) return std::nullopt;
        candidates.push_back(
            {found[i], (*depths)[i], statesIn(replies[i]), replies[found.size() + i].value().integer()});
    }
    return candidates;
}

} // namespace tolvi
