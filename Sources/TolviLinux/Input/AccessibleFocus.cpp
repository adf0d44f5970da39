#include "TolviLinux/Input/AccessibleFocus.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Services/Accessibility.h"
#include "TolviLinux/Services/DesktopServices.h"
#include "TolviLinux/X11/XOrigin.h"
#include "TolviLinux/X11/XWindow.h"
#include "TolviLinux/X11/XWindowManager.h"

#include <array>

namespace tolvi {
namespace {

constexpr Seconds messageTimeout = 250ms;
constexpr Seconds searchTimeout = 500ms;

// AT-SPI's numbers.
enum Role { passwordText = 40, terminal = 60, text = 61, entry = 79 };
enum State : std::uint64_t {
    active = 1U << 1,
    editable = 1U << 7,
    focusable = 1U << 11,
    focused = 1U << 12,
    multiLine = 1U << 17,
    showing = 1U << 25,
    managesDescendants = 1U << 31,
};

constexpr std::string_view secureSubrole = "AXSecureTextField";

/// All zero when there is none.
XWindow activeWindow(XConnection& x) {
    const auto id = XWindowManager(x).activeWindow();
    return (id ? XWindow::read(x, *id) : std::nullopt).value_or(XWindow{});
}

FocusedElement describe(std::int64_t role, std::uint64_t states) {
    if (role == passwordText)
        return {.role = "AXTextField", .subrole = std::string(secureSubrole), .caretSettable = true};
    if (role == terminal) return {.role = "AXTextArea", .caretSettable = true};
    if (!(states & editable)) return {.role = "AXUnknown"};
    if (role != text && role != entry) return {.role = "AXGroup", .caretSettable = true};
    return {.role = states & multiLine ? "AXTextArea" : "AXTextField", .caretSettable = true};
}

std::uint64_t statesIn(const BusReply& reply) {
    const Json words = reply.value();
    return words.items().empty() ? 0 : words.items().front().unsignedInteger().value_or(0);
}

bool isQtTextArea(std::int64_t role, std::uint64_t states, bool isQt) {
    return isQt && role == text && (states & editable) && (states & multiLine);
}

/// The arguments of Collection.GetMatches that ask for the focused descendants, in tree order.
Json::Array focusedMatchRule() {
    constexpr int matchAll = 1;
    constexpr int canonicalOrder = 1;
    const Json::Array none;
    const Json::Array rule{Json::Array{std::uint64_t{focused}, 0},
                           matchAll,
                           Json::object(),
                           matchAll,
                           none,
                           matchAll,
                           none,
                           matchAll,
                           false};
    return {rule, canonicalOrder, 0, true};
}

} // namespace

std::int32_t AccessibleFocus::focusedPid() {
    return activeWindow(x_).pid;
}

std::optional<WindowId> AccessibleFocus::focusedWindow() {
    return XWindowManager(x_).activeWindow();
}

std::optional<AccessibleFocus::Found> AccessibleFocus::focusedNow() {
    const XWindow front = activeWindow(x_);
    if (front.pid == 0 || !connect()) return std::nullopt;
    if (remembered_ && remembered_->window == front.id) {
        const std::uint64_t states = statesOf(remembered_->element);
        if (states & focused) {
            remembered_->states = states;
            return remembered_;
        }
    }
    remembered_.reset();
    auto found = search(front);
    // A container can keep its own focused state while the focus moves inside it, so only a text is remembered.
    if (found && !found->isSecure && describe(found->role, found->states).caretSettable) remembered_ = found;
    return found;
}

void AccessibleFocus::forget() {
    const std::scoped_lock lock(mutex_);
    remembered_.reset();
}

std::optional<FocusedElement> AccessibleFocus::focusedElement() {
    const std::scoped_lock lock(mutex_);
    const auto found = focusedNow();
    if (!found) return std::nullopt;
    FocusedElement result = describe(found->role, found->states);
    result.pid = found->pid;
    result.hash = std::hash<std::string>{}(found->element.service + found->element.path);
    return result;
}

bool AccessibleFocus::isSecureInput() {
    const std::scoped_lock lock(mutex_);
    const auto found = focusedNow();
    return found && (found->isSecure || found->role == passwordText);
}

bool AccessibleFocus::insertsWideCharacters() {
    const std::scoped_lock lock(mutex_);
    const auto found = focusedNow();
    return found && !found->isSecure && isQtTextArea(found->role, found->states, found->isQt);
}

AccessibleFocus::Insertion AccessibleFocus::insertAtCaret(std::string_view text) {
    const std::scoped_lock lock(mutex_);
    const auto found = focusedNow();
    if (!found || found->isSecure || found->role == passwordText || !describe(found->role, found->states).caretSettable)
        return Insertion::refused;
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
    const auto found = focusedNow();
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
    // The toolkits' switch. The screen reader's, beside it, would make some desktops start speaking.
    std::call_once(enabled_, [this] {
        session_.call({"org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", true}, "Set", "ssv",
                      {"org.a11y.Status", "IsEnabled", BusMessage::variant("b", true)});
    });
}

bool AccessibleFocus::connect() {
    return Accessibility::connect(session_, bus_);
}

BusReply AccessibleFocus::ask(const Element& element, const char* interface, const char* method,
                              std::string_view signature, const Json::Array& values) {
    return bus_->call({element.service, element.path, std::string("org.a11y.atspi.") + interface}, method, signature,
                      values, messageTimeout);
}

std::vector<BusReply> AccessibleFocus::askAll(const std::vector<Element>& elements, const char* interface,
                                              const char* method, Seconds timeout) {
    std::vector<BusCall> calls;
    calls.reserve(elements.size());
    for (const Element& element : elements)
        calls.push_back({{element.service, element.path, std::string("org.a11y.atspi.") + interface}, method});
    return bus_->callAll(calls, std::min(timeout, messageTimeout));
}

std::uint64_t AccessibleFocus::statesOf(const Element& element) {
    return statesIn(ask(element, "Accessible", "GetState"));
}

std::vector<std::uint64_t> AccessibleFocus::statesOf(const std::vector<Element>& elements, Seconds timeout) {
    std::vector<std::uint64_t> states;
    states.reserve(elements.size());
    for (const BusReply& reply : askAll(elements, "Accessible", "GetState", timeout)) states.push_back(statesIn(reply));
    return states;
}

std::optional<AccessibleFocus::Found> AccessibleFocus::search(const XWindow& front) {
    const Deadline deadline(searchTimeout);
    const Element registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    const std::vector<Element> apps = Accessibility::elementsIn(ask(registry, "Accessible", "GetChildren"));
    std::vector<BusCall> owners;
    for (const Element& app : apps)
        owners.push_back({DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {app.service}});
    const std::vector<BusReply> pids = bus_->callAll(owners, messageTimeout);
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const Element& app = apps[i];
        if (pids[i].value() != front.pid) continue;
        const auto frame = frameShowing(app, front);
        if (!frame) continue;
        if (deadline.hasPassed()) return std::nullopt;
        auto candidates = matchesBelow(*frame);
        if (!candidates) candidates = walkBelow(*frame, deadline);
        if (!candidates) return std::nullopt;
        if (auto found = choose(*candidates, app)) return found->at(front.id, front.pid);
    }
    return std::nullopt;
}

/// The app's frame that it marks active, or else the one named as the window is: a browser may not mark it.
std::optional<AccessibleFocus::Element> AccessibleFocus::frameShowing(const Element& app, const XWindow& front) {
    const std::vector<Element> frames = Accessibility::elementsIn(ask(app, "Accessible", "GetChildren"));
    std::vector<BusCall> calls;
    for (const Element& frame : frames) {
        calls.push_back({{frame.service, frame.path, "org.a11y.atspi.Accessible"}, "GetState"});
        if (front.title) calls.push_back(BusCall::property(calls.back().object, "Name"));
    }
    const std::vector<BusReply> replies = bus_->callAll(calls, messageTimeout);
    const std::size_t stride = front.title ? 2 : 1;
    std::optional<Element> named;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (statesIn(replies[i * stride]) & active) return frames[i];
        if (!named && front.title && replies[i * stride + 1].value() == *front.title) named = frames[i];
    }
    return named;
}

/// Toolkits mark more than the focus itself focused: the current tab, the container, widgets that pass their focus
/// on, the inner part of a text view. The element that takes the keys is the deepest of them that shows and can take
/// the focus, or else the deepest that shows. Any password field among them makes the input secure, showing or not.
std::optional<AccessibleFocus::Found> AccessibleFocus::choose(const std::vector<Candidate>& candidates,
                                                              const Element& app) {
    std::vector<BusCall> calls;
    for (const Candidate& candidate : candidates)
        calls.push_back({{candidate.element.service, candidate.element.path, "org.a11y.atspi.Accessible"}, "GetRole"});
    calls.push_back(BusCall::property({app.service, app.path, "org.a11y.atspi.Application"}, "ToolkitName"));
    const std::vector<BusReply> replies = bus_->callAll(calls, messageTimeout);
    const Candidate* deepest = nullptr;
    bool isSecure = false;
    std::int64_t role = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        const auto candidateRole = replies[i].value().integer();
        // Without its role it could be a password field.
        if (!candidateRole) return std::nullopt;
        isSecure |= *candidateRole == passwordText;
        const auto rank = [](const Candidate& each) { return std::pair((each.states & focusable) != 0, each.depth); };
        if ((candidate.states & showing) && (!deepest || rank(candidate) > rank(*deepest))) {
            deepest = &candidate;
            role = *candidateRole;
        }
    }
    if (!deepest) return std::nullopt;
    return Found{.element = deepest->element,
                 .role = role,
                 .states = deepest->states,
                 .isSecure = isSecure,
                 .isQt = replies.back().value() == "Qt"};
}

/// GTK 3 and the browsers search their own trees, which are too large to walk from here. Nothing when the toolkit
/// cannot search.
std::optional<std::vector<AccessibleFocus::Candidate>> AccessibleFocus::matchesBelow(const Element& window) {
    const BusReply matches = ask(window, "Collection", "GetMatches", "(aiia{ss}iaiiasib)uib", focusedMatchRule());
    if (!matches) return std::nullopt;
    const std::vector<Element> found = Accessibility::elementsIn(matches);
    const std::vector<std::uint64_t> states = statesOf(found, messageTimeout);
    // One match is the common case, and needs no depth.
    const std::vector<int> depths = found.size() == 1 ? std::vector<int>{0} : depthsOf(found, window);
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < found.size(); ++i) candidates.push_back({found[i], depths[i], states[i]});
    return candidates;
}

/// All climb to their window together, a step at a time.
std::vector<int> AccessibleFocus::depthsOf(const std::vector<Element>& elements, const Element& window) {
    constexpr int deepestTree = 64;
    std::vector<int> depths(elements.size(), deepestTree);
    std::vector<Element> at = elements;
    std::vector<std::size_t> climbing(elements.size());
    for (std::size_t i = 0; i < climbing.size(); ++i) climbing[i] = i;
    for (int depth = 0; depth < deepestTree && !climbing.empty(); ++depth) {
        std::vector<std::size_t> still;
        std::vector<BusCall> parents;
        for (const std::size_t i : climbing) {
            if (at[i].service == window.service && at[i].path == window.path) {
                depths[i] = depth;
                continue;
            }
            still.push_back(i);
            parents.push_back(BusCall::property({at[i].service, at[i].path, "org.a11y.atspi.Accessible"}, "Parent"));
        }
        const std::vector<BusReply> replies = bus_->callAll(parents, messageTimeout);
        climbing.clear();
        for (std::size_t k = 0; k < still.size(); ++k) {
            const std::size_t i = still[k];
            const auto parent = replies[k].value().strings();
            if (!parent || parent->size() != 2) {
                depths[i] = depth;
                continue;
            }
            at[i] = Element{(*parent)[0], (*parent)[1]};
            climbing.push_back(i);
        }
    }
    return depths;
}

/// Breadth first, a level of the tree at a time, leaving out what does not show and what a list or table manages
/// itself. Of the focused elements at one depth, the first in the tree's order comes first, as in a walk depth first.
/// Nothing when it took too long to see it all.
std::optional<std::vector<AccessibleFocus::Candidate>> AccessibleFocus::walkBelow(const Element& window,
                                                                                  Deadline deadline) {
    std::vector<Candidate> candidates;
    std::vector<Element> level = Accessibility::elementsIn(ask(window, "Accessible", "GetChildren"));
    for (int depth = 1; !level.empty(); ++depth) {
        const std::vector<std::uint64_t> states = statesOf(level, deadline.remaining());
        std::vector<Element> parents;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (states[i] & focused) candidates.push_back({level[i], depth, states[i]});
            if ((states[i] & showing) && !(states[i] & managesDescendants)) parents.push_back(level[i]);
        }
        level.clear();
        for (const BusReply& children : askAll(parents, "Accessible", "GetChildren", deadline.remaining())) {
            for (Element& child : Accessibility::elementsIn(children)) level.push_back(std::move(child));
        }
        if (deadline.hasPassed()) return std::nullopt;
    }
    return candidates;
}

} // namespace tolvi
