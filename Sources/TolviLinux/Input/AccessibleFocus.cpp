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

std::uint64_t AccessibleFocus::statesOf(const Element& element) {
    const Json words = ask(element, "Accessible", "GetState").value();
    return words.items().empty() ? 0 : words.items().front().unsignedInteger().value_or(0);
}

std::optional<std::int64_t> AccessibleFocus::roleOf(const Element& element) {
    return ask(element, "Accessible", "GetRole").value().integer();
}

std::optional<AccessibleFocus::Found> AccessibleFocus::search(const XWindow& front) {
    const Deadline deadline(searchTimeout);
    const Element registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    for (const Element& app : Accessibility::elementsIn(ask(registry, "Accessible", "GetChildren"))) {
        if (bus_->call(DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {app.service}).value() !=
            front.pid)
            continue;
        const auto frame = frameShowing(app, front);
        if (!frame) continue;
        if (deadline.hasPassed()) return std::nullopt;
        auto candidates = matchesBelow(*frame);
        if (!candidates) candidates = walkBelow(*frame, deadline);
        if (!candidates) return std::nullopt;
        if (auto found = choose(*candidates)) {
            const BusObject application{app.service, app.path, "org.a11y.atspi.Application"};
            found->isQt = bus_->property(application, "ToolkitName", messageTimeout) == "Qt";
            return found->at(front.id, front.pid);
        }
    }
    return std::nullopt;
}

/// The app's frame that it marks active, or else the one named as the window is: a browser may not mark it.
std::optional<AccessibleFocus::Element> AccessibleFocus::frameShowing(const Element& app, const XWindow& front) {
    std::optional<Element> named;
    for (const Element& frame : Accessibility::elementsIn(ask(app, "Accessible", "GetChildren"))) {
        if (statesOf(frame) & active) return frame;
        const BusObject accessible{frame.service, frame.path, "org.a11y.atspi.Accessible"};
        if (!named && front.title && bus_->property(accessible, "Name", messageTimeout) == *front.title) named = frame;
    }
    return named;
}

/// Toolkits mark more than the focus itself focused: the current tab, the container, widgets that pass their focus
/// on, the inner part of a text view. The element that takes the keys is the deepest of them that shows and can take
/// the focus, or else the deepest that shows. Any password field among them makes the input secure, showing or not.
std::optional<AccessibleFocus::Found> AccessibleFocus::choose(const std::vector<Candidate>& candidates) {
    const Candidate* deepest = nullptr;
    bool isSecure = false;
    std::int64_t role = 0;
    for (const Candidate& candidate : candidates) {
        const auto candidateRole = roleOf(candidate.element);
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
    return Found{.element = deepest->element, .role = role, .states = deepest->states, .isSecure = isSecure};
}

/// GTK 3 and the browsers search their own trees, which are too large to walk from here. Nothing when the toolkit
/// cannot search.
std::optional<std::vector<AccessibleFocus::Candidate>> AccessibleFocus::matchesBelow(const Element& window) {
    const BusReply matches = ask(window, "Collection", "GetMatches", "(aiia{ss}iaiiasib)uib", focusedMatchRule());
    if (!matches) return std::nullopt;
    std::vector<Candidate> candidates;
    const std::vector<Element> found = Accessibility::elementsIn(matches);
    for (const Element& element : found) {
        // One match is the common case, and needs no depth.
        const int depth = found.size() == 1 ? 0 : depthOf(element, window);
        candidates.push_back({element, depth, statesOf(element)});
    }
    return candidates;
}

std::optional<AccessibleFocus::Element> AccessibleFocus::parentOf(const Element& element) {
    const auto parent =
        bus_->property({element.service, element.path, "org.a11y.atspi.Accessible"}, "Parent", messageTimeout)
            .strings();
    if (!parent || parent->size() != 2) return std::nullopt;
    return Element{(*parent)[0], (*parent)[1]};
}

int AccessibleFocus::depthOf(const Element& element, const Element& window) {
    constexpr int deepestTree = 64;
    Element at = element;
    for (int depth = 0; depth < deepestTree; ++depth) {
        if (at.service == window.service && at.path == window.path) return depth;
        const auto parent = parentOf(at);
        if (!parent) return depth;
        at = *parent;
    }
    return deepestTree;
}

/// Depth first, leaving out what does not show and what a list or table manages itself. Nothing when it took too long
/// to see it all.
std::optional<std::vector<AccessibleFocus::Candidate>> AccessibleFocus::walkBelow(const Element& window,
                                                                                  Deadline deadline) {
    std::vector<Candidate> candidates;
    std::vector<std::pair<Element, int>> pending;
    const auto addChildren = [&](const Element& parent, int depth) {
        const std::vector<Element> children = Accessibility::elementsIn(ask(parent, "Accessible", "GetChildren"));
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child, depth);
    };
    addChildren(window, 1);
    while (!pending.empty()) {
        if (deadline.hasPassed()) return std::nullopt;
        const auto [element, depth] = std::move(pending.back());
        pending.pop_back();
        const std::uint64_t states = statesOf(element);
        if (states & focused) candidates.push_back({element, depth, states});
        if ((states & showing) && !(states & managesDescendants)) addChildren(element, depth + 1);
    }
    return candidates;
}

} // namespace tolvi
