#include "TolviLinux/Privacy/BrowserPrivacy.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Windows/BrowserFrames.h"
#include "TolviLinux/X11/XWindowManager.h"

namespace tolvi {

Verdict BrowserPrivacy::of(const Window& window, Deadline deadline) {
    const Verdict lasting = verdicts_.of(window, deadline);
    if (lasting != Verdict::notKnown) return lasting;
    const std::scoped_lock lock(forNowMutex_);
    const auto found = forNow_.find(window.id);
    // Only while the window is where and what it was when its frame was told by its place.
    if (found == forNow_.end() || !found->second.isConfirmed || found->second.pid != window.pid ||
        found->second.title != window.title || found->second.client != window.client) {
        return Verdict::notKnown;
    }
    return found->second.verdict;
}

Verdict BrowserPrivacy::ofTitled(const Window& window, Deadline deadline) {
    // A settled title tells at once, and tells again whenever it changes.
    if (BrowserFrames::isFirefoxTitleSettled(window.title)) return Verdict::ordinary;
    // One who waits at all, as a process does at its first look at the windows, waits out the hold: otherwise a
    // process that looks once would never see a blank window.
    const Seconds wait =
        deadline.remaining() > 0s ? std::max<Seconds>(deadline.remaining(), BrowserFrames::firefoxTitleCap) : 0s;
    return titles_.of(window, Deadline(wait));
}

std::map<WindowId, Verdict> BrowserPrivacy::judgeTitles(const std::vector<WindowVerdicts::Question>& questions) {
    std::map<WindowId, Verdict> verdicts;
    std::map<WindowId, BrowserFrames::FirefoxTitleHold> held;
    const Seconds now = Clock::uptime();
    for (const auto& [window, firstAsked] : questions) {
        auto& hold = held[window.id] = std::move(holds_[window.id]);
        verdicts[window.id] = hold.look(window.title, now - firstAsked, mainThreadOf(window.pid));
    }
    // Those of windows that nobody asks about any more go.
    holds_ = std::move(held);
    return verdicts;
}

std::optional<BrowserFrames::ThreadProgress> BrowserPrivacy::mainThreadOf(Pid pid) {
    if (pid <= 0) return std::nullopt;
    const auto counts = Files::read(Path("/proc") / std::to_string(pid) / "task" / std::to_string(pid) / "schedstat");
    const std::string line = counts ? Text::trimmed(*counts) : std::string();
    const std::vector<std::string_view> words = Text::split(line, ' ');
    const auto running = words.size() >= 2 ? parseDigits<std::uint64_t>(words[0]) : std::nullopt;
    const auto waiting = words.size() >= 2 ? parseDigits<std::uint64_t>(words[1]) : std::nullopt;
    if (!running || !waiting) return std::nullopt;
    constexpr double perSecond = 1e9;
    return BrowserFrames::ThreadProgress{Seconds(static_cast<double>(*running) / perSecond),
                                         Seconds(static_cast<double>(*waiting) / perSecond)};
}

std::optional<WindowId> BrowserPrivacy::activeWindow() {
    return XWindowManager(x_).activeWindow();
}

std::map<WindowId, Verdict> BrowserPrivacy::judge(const std::vector<WindowVerdicts::Question>& questions) {
    std::map<Pid, std::optional<std::vector<AccessibleBrowser::Frame>>> frames;
    std::map<Pid, std::vector<XWindow>> windows;
    const Seconds now = Clock::uptime();
    for (const WindowVerdicts::Question& question : questions) {
        const Pid pid = question.window.pid;
        if (frames.contains(pid)) continue;
        // The windows first, so that none can be missing whose frame is among those read; X's active window on both
        // sides of the frames, so that a switch during the read is seen.
        const auto before = activeWindow();
        windows[pid] = XWindow::clients(x_, pid);
        frames[pid] = browser_.frames(pid);
        const auto after = activeWindow();
        const auto isTheBrowsers = [&](std::optional<WindowId> window) -> std::optional<WindowId> {
            const bool isIt =
                window && std::ranges::any_of(windows[pid], [&](const XWindow& each) { return each.id == *window; });
            return isIt ? window : std::nullopt;
        };
        BrowserFrames::ActiveTies& ties = ties_[pid];
        std::vector<WindowId> present;
        for (const XWindow& each : windows[pid]) present.push_back(each.id);
        ties.forgetAllBut(present);
        if (frames[pid]) ties.observe({isTheBrowsers(before), isTheBrowsers(after), *frames[pid], now});
    }
    // Ties of windows that have gone.
    std::erase_if(ties_, [&](auto& entry) {
        const auto found = windows.find(entry.first);
        return found != windows.end() && found->second.empty();
    });

    // Twins, windows of one browser that share a title, are told apart by the frame that the browser marks active,
    // which it marks only while some client listens.
    const bool hasTwins = std::ranges::any_of(windows, [](const auto& entry) {
        const std::vector<XWindow>& all = entry.second;
        return std::ranges::any_of(all, [&](const XWindow& one) {
            return one.isOrdinary() && std::ranges::count(all, one.title, &XWindow::title) > 1;
        });
    });
    browser_.listen(hasTwins);

    std::map<WindowId, Verdict> learned;
    std::map<WindowId, ForNow> forNow;
    for (const WindowVerdicts::Question& question : questions) {
        const Window& window = question.window;
        const auto& all = frames[window.pid];
        if (!all) {
            learned[window.id] = Verdict::notKnown;
            continue;
        }
        if (const auto path = ties_[window.pid].frameOf(window.id)) {
            const auto frame = std::ranges::find(*all, *path, &AccessibleBrowser::Frame::path);
            learned[window.id] =
                frame != all->end() ? BrowserFrames::verdictOf(window.title, *frame) : Verdict::notKnown;
            continue;
        }
        std::vector<Rect> others;
        for (const XWindow& other : windows[window.pid]) {
            if (other.id != window.id && other.isOrdinary() && other.title.value_or("") == window.title)
                others.push_back(other.client());
        }
        const auto found = BrowserFrames::frameOf({window.title, window.client, others}, *all);
        if (found && found->isLasting) {
            learned[window.id] = BrowserFrames::verdictOf(window.title, found->frame);
            continue;
        }
        learned[window.id] = Verdict::notKnown;
        if (found) {
            forNow[window.id] = {window.pid, window.title,      window.client,
                                 others,     found->frame.path, BrowserFrames::verdictOf(window.title, found->frame)};
        }
    }

    const std::scoped_lock lock(forNowMutex_);
    // Believed once two judgements in a row, a retry apart, found the same frame with the windows in the same places:
    // by then the browser has moved its frames after its windows.
    std::uint64_t changed = 0;
    for (auto& [id, told] : forNow) {
        const auto before = forNow_.find(id);
        told.isConfirmed = before != forNow_.end() && before->second.pid == told.pid &&
                           before->second.title == told.title && before->second.client == told.client &&
                           before->second.others == told.others && before->second.path == told.path &&
                           before->second.verdict == told.verdict;
        if (before == forNow_.end() || before->second.isConfirmed != told.isConfirmed) ++changed;
    }
    for (const auto& [id, was] : forNow_) {
        if (was.isConfirmed && !forNow.contains(id)) ++changed;
    }
    forNow_ = std::move(forNow);
    if (changed > 0) changesForNow_ += changed;
    return learned;
}

} // namespace tolvi
