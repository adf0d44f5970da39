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
        // Some readers do not tell a dialog from a main window, and a dialog is judged more strictly.
        const bool holds =
            found != known_.end() && found->second.pid == window.pid && (found->second.isDialog || !window.isDialog);
        return holds ? found->second.mode : PrivateMode::unread;
    };
    if (const PrivateMode mode = verdict(); mode != PrivateMode::unread) return mode;
    const auto asked = open_.find(window.id);
    const Deadline givenUp =
        asked != open_.end() && asked->second.window.pid == window.pid ? asked->second.givenUp : Deadline(joinTime);
    Question question{window, Deadline(questionLifetime), givenUp};
    question.window.isDialog |=
        asked != open_.end() && asked->second.window.pid == window.pid && asked->second.window.isDialog;
    open_.insert_or_assign(window.id, question);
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
        if (mode != PrivateMode::unread) learned[id] = {question.window.pid, mode, question.window.isDialog};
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

/// Unread while it may still join the bus.
PrivateMode PasswordPrompts::judge(const Question& question) {
    const Window& window = question.window;
    // A dialog that cannot be judged counts as a prompt; a main window as what it was before it could be.
    const PrivateMode unsure = !window.isDialog               ? PrivateMode::inTitle
                               : question.givenUp.hasPassed() ? PrivateMode::on
                                                              : PrivateMode::unread;
    const PrivateMode absent =
        window.isDialog && !question.givenUp.hasPassed() ? PrivateMode::unread : PrivateMode::inTitle;
    if (!connect()) return absent;
    const App app = appOf(*bus_, window.pid);
    if (!app.isKnown) return unsure;
    if (!app.root) return absent;
    const Deadline deadline(readTimeout);
    const BusReply children = bus_->call(objectOf(*app.root, "Accessible"), "GetChildren", "", {}, messageTimeout);
    std::vector<Element> frames = Accessibility::elementsIn(children);
    if (!children || frames.size() > maxLevelWidth) return unsure;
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
    // Two windows of one program can have one title; where the place does not tell them apart, either may be it.
    const std::vector<Element>& candidates = placed.size() == 1 ? placed : named;
    if (candidates.empty()) return unsure;
    for (const Element& frame : candidates) {
        const auto roles = editableRoles(frame, deadline);
        if (!roles) return unsure;
        const bool holdsPassword = std::ranges::find(*roles, passwordText) != roles->end();
        const bool holdsOtherText = std::ranges::any_of(*roles, [](std::int64_t role) { return role != passwordText; });
        // A main window is a prompt when a password is all that it asks for.
        if (holdsPassword && (window.isDialog || !holdsOtherText)) return PrivateMode::on;
    }
    return PrivateMode::inTitle;
}

/// Of every element that takes text, in hidden pages too. Nothing when the tree cannot be judged.
std::optional<std::vector<std::int64_t>> PasswordPrompts::editableRoles(const Element& frame, Deadline deadline) {
    std::vector<std::int64_t> roles;
    if (const auto found = matches(*bus_, frame, editable, std::nullopt, messageTimeout)) {
        std::vector<BusCall> calls;
        for (const Element& element : *found) calls.push_back({objectOf(element, "Accessible"), "GetRole"});
        for (const BusReply& reply : bus_->callAll(calls, std::min(deadline.remaining(), messageTimeout))) {
            const auto role = reply.value().integer();
            if (!reply || !role) return std::nullopt;
            roles.push_back(*role);
        }
        return roles;
    }
    // Qt and GTK 4 cannot search, so every element is looked at.
    const auto nodes = walk(
        *bus_, {frame}, deadline, [](std::uint64_t states) { return (states & editable) != 0; },
        [](std::uint64_t states) { return !(states & managesDescendants); });
    if (!nodes) return std::nullopt;
    for (const Node& node : *nodes) roles.push_back(*node.role);
    return roles;
}

bool PasswordPrompts::connect() {
    return Accessibility::connect(session_, bus_);
}

} // namespace tolvi
