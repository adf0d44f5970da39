#include "TolviLinux/Apps/PasswordPrompts.h"

#include "TolviLinux/Input/AccessibleTree.h"

namespace tolvi {
namespace {

using namespace AccessibleTree;

/// How long a program may take to show a new dialog on the bus.
constexpr Seconds joinTime = 2s;
constexpr Seconds readTimeout = 1s;

} // namespace

/// Unread while it may still join the bus, and while its program is on the bus but does not show it there: a program
/// that is slow to, under load, shows the dialog once it has.
PrivateMode PasswordPrompts::judge(const WindowVerdicts::Question& question) {
    const Window& window = question.window;
    const bool isLate = Clock::uptime() - question.firstAsked > joinTime;
    const PrivateMode absent = isLate ? PrivateMode::inTitle : PrivateMode::unread;
    if (!connect()) return absent;
    const auto app = appOf(*bus_, window.pid);
    if (!app) return absent;
    const Deadline deadline(readTimeout);
    const BusReply children = bus_->call(objectOf(*app, "Accessible"), "GetChildren", "", {}, messageTimeout);
    std::vector<Element> frames = Accessibility::elementsIn(children);
    if (!children || frames.size() > maxLevelWidth) return PrivateMode::unread;
    std::vector<BusCall> calls;
    for (const Element& frame : frames) {
        calls.push_back(BusCall::property(objectOf(frame, "Accessible"), "Name"));
        calls.push_back({objectOf(frame, "Component"), "GetExtents", "u", {0}});
    }
    const std::vector<BusReply> replies = bus_->callAll(calls, messageTimeout);
    std::vector<Element> named;
    std::vector<Element> placed;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (replies[2 * i].value() != window.title) continue;
        named.push_back(frames[i]);
        if (Accessibility::extentsIn(replies[2 * i + 1]) == window.client) placed.push_back(frames[i]);
    }
    // Two dialogs of one program can have one title; where the place does not tell them apart, either may be it.
    const std::vector<Element>& candidates = placed.size() == 1 ? placed : named;
    if (candidates.empty()) return PrivateMode::unread;
    for (const Element& frame : candidates) {
        const auto holds = holdsPassword(frame, deadline);
        if (!holds || *holds) return PrivateMode::on;
    }
    return PrivateMode::inTitle;
}

/// In hidden pages too. Nothing when the tree cannot be judged.
std::optional<bool> PasswordPrompts::holdsPassword(const Element& frame, Deadline deadline) {
    if (const auto found = matches(*bus_, frame, 0, passwordText, messageTimeout)) return !found->empty();
    // Qt and GTK 4 cannot search, so every element is looked at.
    const auto nodes = walk(
        *bus_, {frame}, deadline, [](std::uint64_t) { return true; },
        [](std::uint64_t states) { return !(states & managesDescendants); });
    if (!nodes) return std::nullopt;
    return std::ranges::any_of(*nodes, [](const Node& node) { return node.role == passwordText; });
}

bool PasswordPrompts::connect() {
    return Accessibility::connect(session_, bus_);
}

} // namespace tolvi
