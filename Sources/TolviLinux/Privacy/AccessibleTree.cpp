#include "TolviLinux/Privacy/AccessibleTree.h"

#include <set>

namespace tolvi::AccessibleTree {
namespace {

constexpr std::string_view nullPath = "/org/a11y/atspi/null";

std::vector<BusCall> questions(const std::vector<Element>& elements, const char* interface, const char* method) {
    std::vector<BusCall> calls;
    calls.reserve(elements.size());
    for (const Element& element : elements) calls.push_back({objectOf(element, interface), method});
    return calls;
}

Seconds timeoutWithin(Deadline deadline) {
    return std::min(deadline.remaining(), messageTimeout);
}

} // namespace

BusObject objectOf(const Element& element, const char* interface) {
    return {element.service, element.path, std::string("org.a11y.atspi.") + interface};
}

std::uint64_t statesIn(const BusReply& reply) {
    const Json words = reply.value();
    if (words.items().empty()) return 0;
    const std::uint64_t low = words.items().front().unsignedInteger().value_or(0);
    const std::uint64_t high = words.items().size() > 1 ? words.items()[1].unsignedInteger().value_or(0) : 0;
    return low | high << 32U;
}

std::optional<std::vector<Node>> walk(Bus& bus, std::vector<Element> level, Deadline deadline, const Pick& keep,
                                      const Pick& descend) {
    std::vector<Node> kept;
    std::size_t seen = 0;
    for (int depth = 1; !level.empty(); ++depth) {
        seen += level.size();
        if (depth > maxDepth || level.size() > maxLevelWidth || seen > maxElements) return std::nullopt;
        std::vector<BusReply> replies =
            bus.callAll(questions(level, "Accessible", "GetState"), timeoutWithin(deadline));
        std::vector<Element> parents;
        const std::size_t firstHere = kept.size();
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (!replies[i]) return std::nullopt;
            const std::uint64_t states = statesIn(replies[i]);
            if (keep(states)) kept.push_back({level[i], depth, states});
            if (descend(states)) parents.push_back(level[i]);
        }
        std::vector<BusCall> calls = questions(parents, "Accessible", "GetChildren");
        for (std::size_t i = firstHere; i < kept.size(); ++i)
            calls.push_back({objectOf(kept[i].element, "Accessible"), "GetRole"});
        replies = bus.callAll(calls, timeoutWithin(deadline));
        level.clear();
        for (std::size_t i = 0; i < parents.size(); ++i) {
            if (!replies[i]) return std::nullopt;
            for (Element& child : Accessibility::elementsIn(replies[i])) level.push_back(std::move(child));
            if (level.size() > maxLevelWidth) return std::nullopt;
        }
        for (std::size_t i = firstHere; i < kept.size(); ++i) {
            kept[i].role = replies[parents.size() + i - firstHere].value().integer();
            if (!kept[i].role) return std::nullopt;
        }
        if (deadline.hasPassed()) return std::nullopt;
    }
    return kept;
}

BusCall matching(const Element& under, std::uint64_t states, std::optional<std::int64_t> role) {
    constexpr int matchAll = 1;
    constexpr int matchAny = 2;
    constexpr int canonicalOrder = 1;
    constexpr int wordBits = 32;
    const Json::Array none;
    Json::Array roles;
    if (role) {
        roles.assign(4, 0);
        roles[static_cast<std::size_t>(*role / wordBits)] = static_cast<std::int64_t>(1ULL << (*role % wordBits));
    }
    const Json::Array stateWords{static_cast<std::int64_t>(states & 0xFFFFFFFFU),
                                 static_cast<std::int64_t>(states >> 32U)};
    const Json::Array rule{
        states ? stateWords : none, matchAll, Json::object(), matchAll, roles, matchAny, none, matchAll, false};
    // One more than may be taken, to tell a tree that has too many.
    return {objectOf(under, "Collection"),
            "GetMatches",
            "(aiia{ss}iaiiasib)uib",
            {rule, canonicalOrder, static_cast<std::int64_t>(maxMatches + 1), true}};
}

std::optional<std::vector<Element>> matchesIn(const BusReply& reply) {
    if (!reply) return std::nullopt;
    std::vector<Element> found = Accessibility::elementsIn(reply);
    if (found.size() > maxMatches) return std::nullopt;
    return found;
}

std::optional<std::vector<Element>> matches(Bus& bus, const Element& under, std::uint64_t states,
                                            std::optional<std::int64_t> role, Seconds timeout) {
    return matchesIn(bus.callAll({matching(under, states, role)}, timeout).front());
}

std::optional<std::vector<Element>> focusableOfRole(Bus& bus, const Element& under, std::int64_t role,
                                                    Deadline deadline) {
    const std::vector<BusReply> first =
        bus.callAll({matching(under, showing | focusable, role), {objectOf(under, "Accessible"), "GetChildren"}},
                    timeoutWithin(deadline));
    if (auto found = matchesIn(first[0])) return found;
    if (!first[1]) return std::nullopt;
    // GTK 4 marks only the window itself showing, and the rest visible.
    const auto kept = walk(
        bus, Accessibility::elementsIn(first[1]), deadline,
        [](std::uint64_t states) { return (states & focusable) != 0; },
        [](std::uint64_t states) { return (states & (showing | visible)) != 0 && !(states & managesDescendants); });
    if (!kept) return std::nullopt;
    std::vector<Element> found;
    for (const Node& node : *kept) {
        if (node.role == role && (node.states & (showing | visible))) found.push_back(node.element);
    }
    return found;
}

std::optional<std::vector<int>> depthsBelow(Bus& bus, const std::vector<Element>& elements, const Element& top,
                                            Deadline deadline) {
    std::vector<int> depths(elements.size(), 0);
    std::vector<Element> at = elements;
    std::vector<std::set<std::pair<std::string, std::string>>> passed(elements.size());
    std::vector<std::size_t> climbing(elements.size());
    for (std::size_t i = 0; i < climbing.size(); ++i) climbing[i] = i;
    for (int depth = 0; !climbing.empty(); ++depth) {
        if (depth > maxDepth || deadline.hasPassed()) return std::nullopt;
        std::vector<std::size_t> still;
        std::vector<BusCall> parents;
        for (const std::size_t i : climbing) {
            depths[i] = depth;
            if ((at[i].service == top.service && at[i].path == top.path) || at[i].path == nullPath) continue;
            // A parent that leads back down is a loop.
            if (!passed[i].emplace(at[i].service, at[i].path).second) return std::nullopt;
            still.push_back(i);
            parents.push_back(BusCall::property(objectOf(at[i], "Accessible"), "Parent"));
        }
        const std::vector<BusReply> replies = bus.callAll(parents, timeoutWithin(deadline));
        climbing.clear();
        for (std::size_t k = 0; k < still.size(); ++k) {
            const auto parent = replies[k].value().strings();
            if (!replies[k] || !parent || parent->size() != 2) return std::nullopt;
            at[still[k]] = Element{(*parent)[0], (*parent)[1]};
            climbing.push_back(still[k]);
        }
    }
    return depths;
}

} // namespace tolvi::AccessibleTree
