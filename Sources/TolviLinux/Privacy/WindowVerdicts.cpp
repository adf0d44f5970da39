#include "TolviLinux/Privacy/WindowVerdicts.h"

#include <utility>

namespace tolvi {
namespace {

/// A new window joins the accessibility tree a moment after it maps, and takes its title later still. It is held back
/// until then, so it is asked about often at first.
constexpr Seconds retryInterval = 100ms;
constexpr Seconds earlyRetryInterval = 10ms;
constexpr Seconds earlyTime = 500ms;
/// Questions about windows that have gone stop being asked.
constexpr Seconds questionLifetime = 30s;
/// A desktop can hold thousands of windows, and a verdict forgotten while its window stays is asked for again.
constexpr std::size_t maxKnown = 65'536;

} // namespace

WindowVerdicts::WindowVerdicts(std::string_view label, Judge judge) : judge_(std::move(judge)), queue_(label) {}

std::vector<Verdict> WindowVerdicts::of(std::span<const Window> windows, Deadline deadline) {
    std::unique_lock lock(mutex_);
    const auto verdict = [&](const Window& window) {
        const auto found = known_.find(window.id);
        return found != known_.end() && found->second.pid == window.pid ? found->second.verdict : Verdict::notKnown;
    };
    const Seconds now = Clock::uptime();
    bool isAsked = false;
    for (const Window& window : windows) {
        if (verdict(window) != Verdict::notKnown) continue;
        // A number that a new process has taken is a new window.
        const auto asked = open_.find(window.id);
        const Seconds firstAsked = asked != open_.end() && asked->second.question.window.pid == window.pid
                                       ? asked->second.question.firstAsked
                                       : now;
        open_.insert_or_assign(window.id, Open{{window, firstAsked}, Deadline(questionLifetime)});
        isAsked = true;
    }
    if (isAsked) {
        if (!std::exchange(isJudging_, true)) queue_.async([this] { judgeOpen(); });
        told_.wait_for(lock, deadline.remaining(), [&] {
            return std::ranges::none_of(windows,
                                        [&](const Window& window) { return verdict(window) == Verdict::notKnown; });
        });
    }
    std::vector<Verdict> answers;
    answers.reserve(windows.size());
    for (const Window& window : windows) answers.push_back(verdict(window));
    return answers;
}

void WindowVerdicts::judgeOpen() {
    std::vector<Question> questions;
    {
        const std::scoped_lock lock(mutex_);
        std::erase_if(open_, [](const auto& entry) { return entry.second.forgotten.hasPassed(); });
        for (const auto& [id, open] : open_) questions.push_back(open.question);
    }
    std::map<WindowId, Verdict> judged;
    try {
        judged = judge_(questions);
    } catch (...) {
        // A judge that failed has told nothing: its windows stay not known, and are asked about again.
        judged.clear();
    }

    const std::scoped_lock lock(mutex_);
    std::size_t told = 0;
    for (const Question& question : questions) {
        const auto verdict = judged.find(question.window.id);
        const auto open = open_.find(question.window.id);
        if (verdict == judged.end() || verdict->second == Verdict::notKnown) continue;
        // Asked meanwhile about a new process's window of that number.
        if (open == open_.end() || open->second.question.window.pid != question.window.pid) continue;
        if (known_.size() >= maxKnown) known_.clear();
        known_[question.window.id] = {question.window.pid, verdict->second};
        open_.erase(open);
        ++told;
    }
    if (told > 0) {
        learned_ += told;
        told_.notify_all();
    }
    isJudging_ = !open_.empty();
    if (!isJudging_) return;
    // Those asked about meanwhile are judged at once.
    const bool isAskedMeanwhile = std::ranges::any_of(open_, [&](const auto& entry) {
        return std::ranges::none_of(questions, [&](const Question& asked) { return asked.window.id == entry.first; });
    });
    if (isAskedMeanwhile) return queue_.async([this] { judgeOpen(); });
    const bool isEarly = std::ranges::any_of(open_, [now = Clock::uptime()](const auto& entry) {
        return now - entry.second.question.firstAsked < earlyTime;
    });
    again_.once(isEarly ? earlyRetryInterval : retryInterval, [this] { judgeOpen(); });
}

} // namespace tolvi
