#include "TolviCore/Windows/WindowMatcher.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Windows/WindowRecord.h"

namespace tolvi::WindowMatcher {
namespace {

using Indices = std::vector<std::size_t>;

template <class Item, class Test>
Indices indicesWhere(std::span<const Item> items, Test test) {
    Indices found;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (test(items[i])) found.push_back(i);
    }
    return found;
}

std::optional<std::size_t> first(const Indices& indices) {
    return indices.empty() ? std::nullopt : std::optional(indices.front());
}

std::optional<std::size_t> numbered(WindowId id, std::span<const WindowFacts> facts) {
    return first(indicesWhere(facts, [&](const WindowFacts& window) { return window.windowId == id; }));
}

bool hasTitle(const WindowFacts& window, const std::optional<std::string>& title) {
    return title && !title->empty() && window.title && Text::normalized(*window.title) == Text::normalized(*title);
}

std::optional<std::size_t> closest(const Indices& candidates, const Rect& bounds, std::span<const WindowFacts> facts) {
    std::optional<std::size_t> best;
    double least = 0;
    for (const std::size_t index : candidates) {
        if (!facts[index].bounds) continue;
        const double distance = WindowBounds::distance(*facts[index].bounds, bounds);
        if (!(distance <= tolerance) || (best && distance >= least)) continue;
        best = index;
        least = distance;
    }
    return best;
}

bool isNamelessMinimized(const WindowFacts& window) {
    return window.minimized && !window.windowId;
}

} // namespace

std::optional<std::size_t> match(WindowId id, const std::optional<std::string>& title, const Rect& bounds,
                                 std::span<const WindowFacts> facts) {
    if (const auto index = numbered(id, facts)) return index;
    const Indices titled = indicesWhere(facts, [&](const WindowFacts& window) { return hasTitle(window, title); });
    if (titled.size() == 1) return titled.front();
    if (const auto index = closest(titled, bounds, facts)) return index;
    return closest(indicesWhere(facts, [](const WindowFacts&) { return true; }), bounds, facts);
}

std::optional<std::size_t> resolve(const WindowTarget& target, std::span<const WindowFacts> facts) {
    if (const auto index = numbered(target.id, facts)) return index;
    if (target.onScreen) return target.bounds ? match(target.id, target.title, *target.bounds, facts) : std::nullopt;

    const Indices titled = indicesWhere(facts, [&](const WindowFacts& window) {
        return isNamelessMinimized(window) && hasTitle(window, target.title);
    });
    if (titled.size() == 1) return titled.front();
    if (!target.bounds) return std::nullopt;
    const Indices candidates = indicesWhere(facts, isNamelessMinimized);
    if (candidates.size() == 1 && (!target.title || !facts[candidates.front()].title)) return candidates.front();

    // A window that has a number of its own is some other window, however alike.
    std::vector<WindowFacts> masked(facts.begin(), facts.end());
    for (WindowFacts& window : masked) {
        if (window.windowId) window = {.windowId = window.windowId, .minimized = window.minimized};
    }
    return match(target.id, target.title, *target.bounds, masked);
}

std::optional<std::size_t> frontIndex(std::span<const WindowRow> rows, std::optional<Pid> frontmostPid) {
    return first(indicesWhere(rows, [&](const WindowRow& row) { return row.pid == frontmostPid && row.onScreen; }));
}

} // namespace tolvi::WindowMatcher
