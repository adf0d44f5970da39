#include "TolviLinux/Apps/PasswordPrompts.h"

#include "TolviLinux/Input/AccessibleTree.h"

namespace tolvi {
namespace {

using namespace AccessibleTree;

/// A new window joins the accessibility tree a moment after it maps.
constexpr Seconds retryInterval = 100ms;
/// How long a program may take to show a new dialog on the bus.
constexpr Seconds joinTime = 2s;
constexpr Seconds readTimeout = 1s;
/// Questions about windows that have gone stop being asked.
constexpr Seconds questionLifetime = 30s;
constexpr std::size_t maxKnown = 1024;

} // namespace

PrivateMode PasswordPrompts::of(const Window& window, Deadline deadline) {
    std::unique_lock lock(mutex_);
    const auto verdict = [&] {
        const auto found = known_.find(window.id);
        return found != known_.end() && found->second.pid == window.pid ? found->second.mode : PrivateMode::unread;
    };
    if (const PrivateMode mode = verdict(); mode != PrivateMode::unread) return mode;
    const auto asked = open_.find(window.id);
    const Deadline givenUp =
        asked != open_.end() && asked->second.window.pid == window.pid ? asked->second.givenUp : Deadline(joinTime);
    open_.insert_or_assign(window.id, Question{window, Deadline(questionLifetime), givenUp});
    if (!std::exchange(isReading_, true)) queue_.async([this] { read(); });
    told_.wait_for(lock, deadline.remaining(), [&] { return verdict() != PrivateMode::unread; });
    return verdict();
}

void PasswordPrompts::read() {
    std::map<WindowId, Question> questions;
    {
        const std::scoped_lock lock(mutex_);
        std::erase_if(open_, [](const auto& entry) { return entry.second.forgotten.hasPassed(); });
        questions = open_;
    }
    std::map<WindowId, Verdict> learned;
    for (const auto& [id, question] : questions) {
        const PrivateMode mode = judge(question);
        if (mode != PrivateMode::unread) learned[id] = {question.window.pid, mode};
    }

    const std::scoped_lock lock(mutex_);
    if (known_.size() + learned.size() > maxKnown) known_.clear();
    for (const auto& [id, verdict] : learned) {
        known_[id] = verdict;
        open_.erase(id);
    }
    if (!learned.empty()) {
        learned_ += learned.size();
        told_.notify_all();
    }
    isReading_ = !open_.empty();
    if (isReading_) again_.once(retryInterval, [this] { read(); });
}

/// Unread while it may still join the bus, and while its program is on the bus but does not show it there: a program
/// that is slow to, under load, shows the dialog once it has.
PrivateMode PasswordPrompts::judge(const Question& question) {
    const Window& window = question.window;
    const PrivateMode absent = question.givenUp.hasPassed() ? PrivateMode::inTitle : PrivateMode::unread;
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
