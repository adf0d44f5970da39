#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviLinux/Privacy/Accessibility.h"

#include <functional>

/// Questions about an app's accessibility tree that a toolkit may answer slowly, wrongly or not at all. Each is bounded
/// in time by its deadline, and in memory by the caps below, so that a huge or hostile tree gives no answer rather than
/// a stall: the caller counts a missing answer as the unsafe one. For one thread at a time.
namespace tolvi::AccessibleTree {

using Element = Accessibility::Element;

constexpr Seconds messageTimeout = 250ms;
/// More is taken as a tree that cannot be judged.
constexpr std::size_t maxMatches = 64;
constexpr std::size_t maxLevelWidth = 2048;
constexpr std::size_t maxElements = 16384;
constexpr int maxDepth = 64;

// AT-SPI's numbers.
enum Role : std::int64_t { dialog = 16, frame = 23, passwordText = 40, terminal = 60, text = 61, entry = 79 };
enum State : std::uint64_t {
    active = 1U << 1,
    editable = 1U << 7,
    focusable = 1U << 11,
    focused = 1U << 12,
    multiLine = 1U << 17,
    showing = 1U << 25,
    visible = 1U << 30,
    managesDescendants = 1U << 31,
};

struct Node {
    Element element;
    int depth = 0; ///< Below the element the walk began under.
    std::uint64_t states = 0;
    std::optional<std::int64_t> role; ///< Of the nodes kept, once read.
};

BusObject objectOf(const Element& element, const char* interface);
std::uint64_t statesIn(const BusReply& reply);

/// Breadth first from `level`, a level at a time: the states of a level, then together the children of the elements
/// that `descend` picks and the roles of those that `keep` picks. Nothing when a reply erred, the deadline passed or a
/// cap was reached.
using Pick = std::function<bool(std::uint64_t states)>;
std::optional<std::vector<Node>> walk(Bus& bus, std::vector<Element> level, Deadline deadline, const Pick& keep,
                                      const Pick& descend);

/// The descendants that the toolkit itself finds with those states or that role, in tree order. Nothing when it cannot
/// search (GTK 4, Qt), or found more than `maxMatches`.
std::optional<std::vector<Element>> matches(Bus& bus, const Element& under, std::uint64_t states,
                                            std::optional<std::int64_t> role, Seconds timeout);
/// The same question, to be asked with others, and its answer.
BusCall matching(const Element& under, std::uint64_t states, std::optional<std::int64_t> role);
std::optional<std::vector<Element>> matchesIn(const BusReply& reply);

/// The descendants of `under` of that role that show and can take the focus, found by the toolkit where it can search
/// and else by a walk. Nothing when neither tells in time.
std::optional<std::vector<Element>> focusableOfRole(Bus& bus, const Element& under, std::int64_t role,
                                                    Deadline deadline);

/// How far each lies below `top`, climbing together; nothing when one does not reach it in time or climbs in a loop.
std::optional<std::vector<int>> depthsBelow(Bus& bus, const std::vector<Element>& elements, const Element& top,
                                            Deadline deadline);

} // namespace tolvi::AccessibleTree
