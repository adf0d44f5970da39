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

BusObject objectOf(const Accessibility::Element& element, const char* interface) {
    return {element.service, element.path, std::string("org.a11y.atspi.") + interface};
}

std::vector<BusCall> questions(const std::vector<Accessibility::Element>& elements, const char* interface,
                               const char* method) {
    std::vector<BusCall> calls;
    calls.reserve(elements.size());
    for (const Accessibility::Element& element : elements) calls.push_back({objectOf(element, interface), method});
    return calls;
}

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
    const auto window = XWindowManager(x_).activeWindow();
    if (!window || !connect()) return std::nullopt;
    if (remembered_ && remembered_->window == *window) {
        const std::uint64_t states = statesOf(remembered_->element);
        if (states & focused) {
            remembered_->states = states;
            return remembered_;
        }
    }
    remembered_.reset();
    const XWindow front = XWindow::read(x_, *window).value_or(XWindow{});
    if (front.pid == 0) return std::nullopt;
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
    // The toolkits' switch. The screen reader's, beside it, would make some desktops start speaking. Its answer tells
    // nothing that the questions after it do not.
    std::call_once(enabled_, [this] {
        session_.send({"org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", true}, "Set", "ssv",
                      {"org.a11y.Status", "IsEnabled", BusMessage::variant("b", true)});
    });
}

bool AccessibleFocus::connect() {
    return Accessibility::connect(session_, bus_);
}

BusReply AccessibleFocus::ask(const Element& element, const char* interface, const char* method,
                              std::string_view signature, const Json::Array& values) {
    return bus_->call(objectOf(element, interface), method, signature, values, messageTimeout);
}

std::uint64_t AccessibleFocus::statesOf(const Element& element) {
    return statesIn(ask(element, "Accessible", "GetState"));
}

std::optional<AccessibleFocus::Found> AccessibleFocus::search(const XWindow& front) {
    const Deadline deadline(searchTimeout);
    const Element registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    const std::vector<Element> apps = Accessibility::elementsIn(ask(registry, "Accessible", "GetChildren"));
    std::vector<BusCall> owners;
    owners.reserve(apps.size());
    for (const Element& app : apps)
        owners.push_back({DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {app.service}});
    const std::vector<BusReply> pids = bus_->callAll(owners, messageTimeout);
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const Element& app = apps[i];
        if (pids[i].value() != front.pid) continue;
        const auto frame = frameShowing(app, front);
        if (!frame) continue;
        if (deadline.hasPassed()) return std::nullopt;
        // GTK 3 and the browsers search their own trees, which are too large to walk from here; Qt cannot, and its tree
        // is walked. The first questions of both ways go together, with the one of the toolkit.
        const std::vector<BusReply> first =
            bus_->callAll({{objectOf(*frame, "Collection"), "GetMatches", "(aiia{ss}iaiiasib)uib", focusedMatchRule()},
                           {objectOf(*frame, "Accessible"), "GetChildren"},
                           BusCall::property(objectOf(app, "Application"), "ToolkitName")},
                          messageTimeout);
        const auto candidates = first[0] ? std::optional(described(Accessibility::elementsIn(first[0]), *frame))
                                         : walkBelow(Accessibility::elementsIn(first[1]), deadline);
        if (!candidates) return std::nullopt;
        if (auto found = choose(*candidates)) {
            found->isQt = first[2].value() == "Qt";
            return found->at(front.id, front.pid);
        }
    }
    return std::nullopt;
}

/// The app's frame that it marks active, or else the one named as the window is: a browser may not mark it.
std::optional<AccessibleFocus::Element> AccessibleFocus::frameShowing(const Element& app, const XWindow& front) {
    const std::vector<Element> frames = Accessibility::elementsIn(ask(app, "Accessible", "GetChildren"));
    std::vector<BusCall> calls;
    for (const Element& frame : frames) {
        calls.push_back({objectOf(frame, "Accessible"), "GetState"});
        if (front.title) calls.push_back(BusCall::property(objectOf(frame, "Accessible"), "Name"));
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
std::optional<AccessibleFocus::Found> AccessibleFocus::choose(const std::vector<Candidate>& candidates) {
    const Candidate* deepest = nullptr;
    bool isSecure = false;
    for (const Candidate& candidate : candidates) {
        // Without its role it could be a password field.
        if (!candidate.role) return std::nullopt;
        isSecure |= *candidate.role == passwordText;
        const auto rank = [](const Candidate& each) { return std::pair((each.states & focusable) != 0, each.depth); };
        if ((candidate.states & showing) && (!deepest || rank(candidate) > rank(*deepest))) deepest = &candidate;
    }
    if (!deepest) return std::nullopt;
    return Found{.element = deepest->element, .role = *deepest->role, .states = deepest->states, .isSecure = isSecure};
}

/// The states and roles of the focused elements that the toolkit found, and their depths.
std::vector<AccessibleFocus::Candidate> AccessibleFocus::described(const std::vector<Element>& found,
                                                                   const Element& window) {
    std::vector<BusCall> calls = questions(found, "Accessible", "GetState");
    std::ranges::move(questions(found, "Accessible", "GetRole"), std::back_inserter(calls));
    const std::vector<BusReply> replies = bus_->callAll(calls, messageTimeout);
    // One match is the common case, and needs no depth.
    const std::vector<int> depths = found.size() == 1 ? std::vector<int>{0} : depthsOf(found, window);
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < found.size(); ++i)
        candidates.push_back({found[i], depths[i], statesIn(replies[i]), replies[found.size() + i].value().integer()});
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
            parents.push_back(BusCall::property(objectOf(at[i], "Accessible"), "Parent"));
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

/// Breadth first from the window's children, a level of the tree at a time, leaving out what does not show and what a
/// list or table manages itself: the states of a level, then together the children of the level's elements that show
/// and the roles of its focused ones. Of the focused elements at one depth, the first in the tree's order comes first,
/// as in a walk depth first. Nothing when it took too long to see it all.
std::optional<std::vector<AccessibleFocus::Candidate>> AccessibleFocus::walkBelow(std::vector<Element> level,
                                                                                  Deadline deadline) {
    std::vector<Candidate> candidates;
    for (int depth = 1; !level.empty(); ++depth) {
        const Seconds timeout = std::min(deadline.remaining(), messageTimeout);
        std::vector<BusReply> replies = bus_->callAll(questions(level, "Accessible", "GetState"), timeout);
        std::vector<Element> parents;
        const std::size_t firstHere = candidates.size();
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint64_t states = statesIn(replies[i]);
            if (states & focused) candidates.push_back({level[i], depth, states});
            if ((states & showing) && !(states & managesDescendants)) parents.push_back(level[i]);
        }
        std::vector<BusCall> calls = questions(parents, "Accessible", "GetChildren");
        for (std::size_t i = firstHere; i < candidates.size(); ++i)
            calls.push_back({objectOf(candidates[i].element, "Accessible"), "GetRole"});
        replies = bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout));
        level.clear();
        for (std::size_t i = 0; i < parents.size(); ++i) {
            for (Element& child : Accessibility::elementsIn(replies[i])) level.push_back(std::move(child));
        }
        for (std::size_t i = firstHere; i < candidates.size(); ++i)
            candidates[i].role = replies[parents.size() + i - firstHere].value().integer();
        if (deadline.hasPassed()) return std::nullopt;
    }
    return candidates;
}

} // namespace tolvi
