#include "TolviLinux/Apps/BrowserPrivacy.h"

namespace tolvi {
namespace {

/// A new window joins the accessibility tree a moment after it maps, and takes its title later still.
constexpr Seconds retryInterval = 100ms;
/// Questions about windows that have gone stop being asked.
constexpr Seconds questionLifetime = 30s;
constexpr std::size_t maxKnown = 1024;

} // namespace

PrivateMode BrowserPrivacy::of(const Window& window, Deadline deadline) {
    std::unique_lock lock(mutex_);
    const auto verdict = [&] {
        const auto found = known_.find(window.id);
        return found != known_.end() && found->second.pid == window.pid ? found->second.mode : PrivateMode::unread;
    };
    if (const PrivateMode mode = verdict(); mode != PrivateMode::unread) return mode;
    open_.insert_or_assign(window.id, Question{window, Deadline(questionLifetime)});
    if (!std::exchange(isReading_, true)) queue_.async([this] { read(); });
    told_.wait_for(lock, deadline.remaining(), [&] { return verdict() != PrivateMode::unread; });
    return verdict();
}

void BrowserPrivacy::read() {
    std::map<WindowId, Question> questions;
    {
        const std::scoped_lock lock(mutex_);
        std::erase_if(open_, [](const auto& entry) { return entry.second.forgotten.hasPassed(); });
        questions = open_;
    }
    std::map<Pid, std::optional<std::vector<AccessibleBrowser::Frame>>> frames;
    std::map<Pid, std::vector<XWindow>> windows;
    std::map<WindowId, Verdict> learned;
    for (const auto& [id, question] : questions) {
        const Window& window = question.window;
        if (!frames.contains(window.pid)) {
            // The windows first, so that none can be missing whose frame is among those read.
            windows[window.pid] = XWindow::clients(x_, window.pid);
            frames[window.pid] = browser_.frames(window.pid);
        }
        const auto& all = frames[window.pid];
        const auto sameTitled = std::ranges::count_if(windows[window.pid], [&](const XWindow& other) {
            return other.id != window.id && other.isOrdinary() && other.title.value_or("") == window.title;
        });
        const BrowserFrames::Window asked{window.title, window.client, static_cast<std::size_t>(sameTitled) + 1};
        const auto frame = all ? BrowserFrames::frameOf(asked, *all) : std::nullopt;
        const PrivateMode mode = frame ? BrowserFrames::modeOf(window.title, *frame) : PrivateMode::unread;
        if (mode != PrivateMode::unread) learned[id] = {window.pid, mode};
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

} // namespace tolvi
