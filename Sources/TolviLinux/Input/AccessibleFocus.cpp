#include "TolviLinux/Input/AccessibleFocus.h"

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

std::optional<AccessibleFocus::Remembered> AccessibleFocus::focusedNow() {
    const XWindow front = activeWindow(x_);
    const xcb_window_t window = front.id;
    const std::int32_t pid = front.pid;
    if (pid == 0 || !connect()) return std::nullopt;

    const bool isStillFocused =
        remembered_ && remembered_->window == window && (statesOf(remembered_->element) & focused);
    const auto element = isStillFocused ? remembered_->element : find(pid);
    if (!element) return std::nullopt;
    return Remembered{window, *element};
}

std::optional<FocusedElement> AccessibleFocus::focusedElement() {
    const std::scoped_lock lock(mutex_);
    const XWindow front = activeWindow(x_);
    const std::int32_t pid = front.pid;
    const auto found = focusedNow();
    remembered_.reset();
    if (!found) return std::nullopt;
    const auto element = std::optional(found->element);
    // Without its role it could be a password field.
    const auto role = ask(*element, "Accessible", "GetRole").value().integer();
    if (!role) return std::nullopt;

    FocusedElement result = describe(*role, statesOf(*element));
    result.pid = pid;
    result.hash = std::hash<std::string>{}(element->service + element->path);
    // A container can keep its own focused state while the focus moves inside it.
    if (result.caretSettable) remembered_ = *found;
    return result;
}

bool AccessibleFocus::isSecureInput() {
    const auto element = focusedElement();
    return element && element->subrole == secureSubrole;
}

/// AT-SPI's screen coordinates, from the root window's corner.
/// AT-SPI's screen coordinates, from the root window's corner: a structure, or four values of their own.
std::optional<Rect> AccessibleFocus::extentsOf(const BusReply& reply) {
    const Json::Array sides = reply.values.size() == 1 ? reply.value().items() : reply.values;
    if (!reply || sides.size() != 4) return std::nullopt;
    std::array<double, 4> box{};
    for (std::size_t i = 0; i < box.size(); ++i) {
        const auto side = sides[i].wholeNumber();
        if (!side) return std::nullopt;
        box[i] = static_cast<double>(*side);
    }
    const Point origin = desktopOrigin(x_);
    return Rect{box[0] - origin.x, box[1] - origin.y, box[2], box[3]};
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
    if (bus_) return true;
    const auto address =
        session_.call({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress").value().string();
    if (address) bus_.emplace(*address);
    return bus_.has_value();
}

BusReply AccessibleFocus::ask(const Element& element, const char* interface, const char* method,
                              std::string_view signature, const Json::Array& values) {
    return bus_->call({element.service, element.path, std::string("org.a11y.atspi.") + interface}, method, signature,
                      values, messageTimeout);
}

std::vector<AccessibleFocus::Element> AccessibleFocus::elementsIn(const BusReply& reply) {
    std::vector<Element> elements;
    const Json references = reply.value();
    for (const Json& reference : references.items()) {
        const auto names = reference.strings();
        if (names && names->size() == 2) elements.push_back({(*names)[0], (*names)[1]});
    }
    return elements;
}

std::uint64_t AccessibleFocus::statesOf(const Element& element) {
    const Json words = ask(element, "Accessible", "GetState").value();
    return words.items().empty() ? 0 : words.items().front().unsignedInteger().value_or(0);
}

std::optional<AccessibleFocus::Element> AccessibleFocus::find(std::int32_t pid) {
    const Deadline deadline(searchTimeout);
    const Element registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
    for (const Element& app : elementsIn(ask(registry, "Accessible", "GetChildren"))) {
        if (bus_->call(DesktopServices::busDaemon(), "GetConnectionUnixProcessID", "s", {app.service}).value() != pid)
            continue;
        for (const Element& window : elementsIn(ask(app, "Accessible", "GetChildren"))) {
            if (deadline.hasPassed() || !(statesOf(window) & active)) continue;
            if (auto element = focusedBelow(window, deadline)) return element;
        }
    }
    return std::nullopt;
}

std::optional<AccessibleFocus::Element> AccessibleFocus::focusedBelow(const Element& window, Deadline deadline) {
    // GTK 3 and the browsers search their own trees, which are too large to walk from here.
    if (const BusReply matches = ask(window, "Collection", "GetMatches", "(aiia{ss}iaiiasib)uib", focusedMatchRule())) {
        const std::vector<Element> found = elementsIn(matches);
        return found.empty() ? std::nullopt : std::optional(found.back());
    }
    std::vector<Element> pending = elementsIn(ask(window, "Accessible", "GetChildren"));
    for (std::size_t next = 0; next < pending.size() && !deadline.hasPassed(); ++next) {
        const std::uint64_t states = statesOf(pending[next]);
        if (states & focused) return pending[next];
        if (!(states & showing) || (states & managesDescendants)) continue;
        const std::vector<Element> children = elementsIn(ask(pending[next], "Accessible", "GetChildren"));
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return std::nullopt;
}

} // namespace tolvi
