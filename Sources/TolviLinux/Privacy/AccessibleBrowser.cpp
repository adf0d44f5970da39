#include "TolviLinux/Privacy/AccessibleBrowser.h"

#include "TolviLinux/Services/DesktopServices.h"

#include <thread>

namespace tolvi {
namespace {

constexpr Seconds messageTimeout = 250ms;
constexpr Seconds pageWait = 1s;
constexpr Seconds pagePoll = 15ms;
constexpr std::string_view addressName = "Address and search bar";
// AT-SPI's numbers.
constexpr int entryRole = 79;
constexpr int documentRole = 95;
constexpr std::uint64_t active = 1U << 1;
constexpr std::uint64_t showing = 1U << 25;

} // namespace

std::optional<std::vector<AccessibleBrowser::Frame>> AccessibleBrowser::frames(Pid pid) {
    constexpr int screenCoordinates = 0;
    bus_ = apps_.bus();
    if (!bus_) return std::nullopt;
    const BusApp app = apps_.appOf(pid, messageTimeout);
    if (app.presence != Presence::found) return std::nullopt;
    const BusReply children = ask(app.root.service, app.root.path, "Accessible", "GetChildren");
    if (!children) return std::nullopt;
    std::vector<Frame> frames;
    for (const Element& child : Accessibility::elementsIn(children)) {
        const BusObject accessible{child.service, child.path, "org.a11y.atspi.Accessible"};
        const auto name = bus_->property(accessible, "Name", messageTimeout).string();
        if (!name || name->empty()) continue;
        frames.push_back({child.service, child.path, *name,
                          Accessibility::extentsIn(
                              ask(child.service, child.path, "Component", "GetExtents", "u", {screenCoordinates})),
                          (statesOf({child.service, child.path}) & active) != 0});
    }
    return frames;
}

void AccessibleBrowser::listen(bool isListening) {
    constexpr std::string_view registry = "org.a11y.atspi.Registry";
    constexpr std::string_view event = "window:activate";
    bus_ = apps_.bus();
    if (!bus_ || (!isListening && !toldRegistry_)) return;
    const BusObject listeners{std::string(registry), "/org/a11y/atspi/registry", "org.a11y.atspi.Registry"};
    if (!isListening) {
        // Without waiting: a registry that has stalled would hold up the judgement under way.
        if (bus_->send(listeners, "DeregisterEvent", "s", {std::string(event)})) toldRegistry_.reset();
        return;
    }
    const auto owner =
        bus_->call(DesktopServices::busDaemon(), "GetNameOwner", "s", {std::string(registry)}, messageTimeout)
            .value()
            .string();
    if (!owner || owner == toldRegistry_) return;
    if (bus_->send(listeners, "RegisterEvent", "sass", {std::string(event), Json::Array{}, ""})) toldRegistry_ = owner;
}

std::vector<AccessibleBrowser::Element> AccessibleBrowser::withRole(const Frame& frame, int role) {
    constexpr int matchAny = 2;
    constexpr int matchAll = 1;
    constexpr int canonicalOrder = 1;
    constexpr int roleWordBits = 32;
    const Json::Array none;
    Json::Array roles(4, 0);
    roles[static_cast<std::size_t>(role / roleWordBits)] = static_cast<std::int32_t>(1U << (role % roleWordBits));
    const Json::Array rule{none, matchAll, Json::object(), matchAll, roles, matchAny, none, matchAll, false};
    return Accessibility::elementsIn(ask(frame.service, frame.path, "Collection", "GetMatches", "(aiia{ss}iaiiasib)uib",
                                         {rule, canonicalOrder, 0, true}));
}

std::optional<std::string> AccessibleBrowser::address(const Frame& frame) {
    // A browser asked for its pages just now builds their trees a moment later (measured: 6 to 20 ms at rest). The
    // page's own address is whole; the entry leaves out the scheme once the page has loaded, so it is read only when
    // the page does not tell.
    const Deadline deadline(pageWait);
    for (;;) {
        if (auto found = pageAddress(frame)) return found;
        if (deadline.hasPassed()) break;
        std::this_thread::sleep_for(pagePoll);
    }
    for (const Element& entry : withRole(frame, entryRole)) {
        const BusObject accessible{entry.service, entry.path, "org.a11y.atspi.Accessible"};
        if (bus_->property(accessible, "Name", messageTimeout).string() != addressName) continue;
        return ask(entry.service, entry.path, "Text", "GetText", "ii", {0, -1}).value().string();
    }
    return std::nullopt;
}

std::optional<std::string> AccessibleBrowser::pageAddress(const Frame& frame) {
    for (const Element& page : withRole(frame, documentRole)) {
        if (!(statesOf(page) & showing)) continue;
        const Json attributes = ask(page.service, page.path, "Document", "GetAttributes").value();
        if (auto address = attributes["URI"].string(); address && !address->empty()) return address;
    }
    return std::nullopt;
}

BusReply AccessibleBrowser::ask(const std::string& service, const std::string& path, const char* interface,
                                const char* method, std::string_view signature, const Json::Array& values) {
    return bus_->call({service, path, std::string("org.a11y.atspi.") + interface}, method, signature, values,
                      messageTimeout);
}

std::uint64_t AccessibleBrowser::statesOf(const Element& element) {
    const Json words = ask(element.service, element.path, "Accessible", "GetState").value();
    return words.items().empty() ? 0 : words.items().front().unsignedInteger().value_or(0);
}

} // namespace tolvi
