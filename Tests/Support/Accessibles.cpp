#include "Support/Accessibles.h"

#include "TolviLinux/Services/Bus.h"

namespace tolvi::test {
namespace {

// AT-SPI's numbers.
constexpr std::uint64_t activeState = 1U << 1;
constexpr std::uint64_t checkedState = 1U << 4;
constexpr std::uint64_t showingState = 1U << 25;
constexpr std::uint64_t managesDescendantsState = 1U << 31;

std::string addressOf(const Desktop& desktop) {
    Bus session(desktop.environment.at("DBUS_SESSION_BUS_ADDRESS"));
    return session.call({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress", "", {}, patience)
        .value()
        .string()
        .value();
}

} // namespace

struct Accessibles::Connection {
    Bus bus;

    static BusObject object(const Words& reference, const char* interface) {
        return {reference.at(0), reference.at(1), std::string("org.a11y.atspi.") + interface};
    }

    Json ask(const Words& reference, const char* interface, const char* method, std::string_view signature = "",
             const Json::Array& values = {}) {
        return bus.call(object(reference, interface), method, signature, values, patience).value();
    }

    std::vector<Words> children(const Words& reference) {
        std::vector<Words> found;
        const Json list = ask(reference, "Accessible", "GetChildren");
        for (const Json& child : list.items()) found.push_back(child.strings().value());
        return found;
    }

    /// An element that goes meanwhile is left out.
    void collect(const Words& reference, const std::optional<std::string>& window, std::vector<Element>& found) {
        const Json states = ask(reference, "Accessible", "GetState");
        const std::uint64_t state = states.items().empty() ? 0 : states.items()[0].unsignedInteger().value_or(0);
        if (!(state & showingState)) return;
        const std::string name = bus.property(object(reference, "Accessible"), "Name", patience).string().value_or("");
        const Json box = name.empty() ? Json() : ask(reference, "Component", "GetExtents", "u", {0});
        if (box.items().size() == 4) {
            const auto at = [&](std::size_t index) { return box.items()[index].number().value(); };
            found.push_back({name,
                             {at(0), at(1), at(2), at(3)},
                             !window,
                             (state & checkedState) != 0,
                             (state & activeState) != 0,
                             window.value_or(name)});
        }
        if (state & managesDescendantsState) return;
        for (const Words& child : children(reference)) collect(child, window.value_or(name), found);
    }
};

Accessibles::Accessibles(const Desktop& desktop) : connection_(new Connection{Bus(addressOf(desktop))}) {}

Accessibles::~Accessibles() = default;

std::vector<Accessibles::Element> Accessibles::showing() {
    std::vector<Element> found;
    for (const Words& app : connection_->children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
        for (const Words& window : connection_->children(app)) connection_->collect(window, std::nullopt, found);
    }
    return found;
}

} // namespace tolvi::test
