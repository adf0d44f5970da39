#include "TolviCore/Windows/BrowserFrames.h"

#include "TolviBase/Values/Text.h"
#include "TolviCore/Windows/WindowPrivacy.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tolvi::BrowserFrames {
namespace {

struct Form {
    std::string_view before; ///< Lower case, in normal form C, without marks of direction.
    std::string_view after;
};

/// How the browser names a private window's frame around its title, in each language it ships in.
constexpr Form incognitoForms[] = {
#include "TolviCore/Windows/ChromiumIncognitoFrames.inc"
};

/// The names a new Firefox window has before its page has one.
constexpr std::string_view firefoxBareTitles[] = {"", "mozilla firefox", "firefox", "firefox esr"};

std::string folded(std::string_view text) {
    return Text::normalized(Text::lowercased(WindowPrivacy::withoutDirectionMarks(text)));
}

bool isPlain(std::string_view title, std::string_view name) {
    return WindowPrivacy::withoutDirectionMarks(name) == WindowPrivacy::withoutDirectionMarks(title);
}

bool isTheWindows(std::string_view title, const BrowserFrame& frame) {
    return isPlain(title, frame.name) || isMarkedPrivate(title, frame.name);
}

} // namespace

bool isMarkedPrivate(std::string_view title, std::string_view name) {
    const std::string plainTitle = folded(title);
    if (plainTitle.empty()) return false;
    const std::string plainName = folded(name);
    return std::ranges::any_of(incognitoForms, [&](const Form& form) {
        return plainName.size() == form.before.size() + plainTitle.size() + form.after.size() &&
               plainName.starts_with(form.before) && plainName.ends_with(form.after) &&
               plainName.compare(form.before.size(), plainTitle.size(), plainTitle) == 0;
    });
}

std::optional<Found> frameOf(const Window& window, std::span<const BrowserFrame> frames) {
    if (window.title.empty()) return std::nullopt;
    std::vector<const BrowserFrame*> named;
    for (const BrowserFrame& frame : frames) {
        if (isTheWindows(window.title, frame)) named.push_back(&frame);
    }
    // A window whose frame has not appeared yet would lend its title to the frame of another.
    if (named.size() < window.others.size() + 1) return std::nullopt;
    if (window.others.empty() && named.size() == 1) return Found{*named.front(), true};
    const auto at = [&](const Rect& place) {
        std::vector<const BrowserFrame*> found;
        std::ranges::copy_if(named, std::back_inserter(found),
                             [&](const BrowserFrame* frame) { return frame->extents == place; });
        return found;
    };
    // Two windows can show the same page: then each must have a frame of its own where it lies, so that no frame can be
    // another's.
    const std::vector<const BrowserFrame*> mine = at(window.client);
    if (mine.size() != 1) return std::nullopt;
    for (const Rect& other : window.others) {
        const std::vector<const BrowserFrame*> theirs = at(other);
        if (theirs.size() != 1 || theirs.front() == mine.front()) return std::nullopt;
    }
    return Found{*mine.front(), false};
}

Verdict verdictOf(std::string_view title, const BrowserFrame& frame) {
    if (isPlain(title, frame.name)) return Verdict::ordinary;
    return isMarkedPrivate(title, frame.name) ? Verdict::privateWindow : Verdict::notKnown;
}

bool isFirefoxTitleSettled(std::optional<std::string_view> title) {
    if (!title) return false;
    const std::string plain = Text::trimmed(folded(*title));
    return std::ranges::find(firefoxBareTitles, plain) == std::end(firefoxBareTitles);
}

Verdict FirefoxTitleHold::look(std::optional<std::string_view> title, Seconds seen,
                               std::optional<ThreadProgress> progress) {
    if (isFirefoxTitleSettled(title)) return Verdict::ordinary;
    if (!progress || (last_ && (progress->running < last_->running || progress->waiting < last_->waiting))) {
        // Not followed, or not the same thread.
        first_.reset();
        last_.reset();
        return seen >= firefoxTitleCap ? Verdict::ordinary : Verdict::notKnown;
    }
    if (!first_) {
        first_ = last_ = progress;
        lastSeen_ = quietSince_ = seen;
    }
    // Idle: over the time since the last look, it ran or waited to for less than a twentieth of it.
    constexpr double busyShare = 0.05;
    const Seconds active = (progress->running - last_->running) + (progress->waiting - last_->waiting);
    if (active > busyShare * (seen - lastSeen_)) quietSince_ = seen;
    last_ = progress;
    lastSeen_ = seen;
    if (seen < firefoxTitleTime) return Verdict::notKnown;
    const bool hasWorked = progress->running - first_->running >= firefoxTitleWork;
    const bool isIdle = seen - quietSince_ >= firefoxIdleTime;
    return hasWorked || isIdle ? Verdict::ordinary : Verdict::notKnown;
}

void ActiveTies::observe(const Reading& reading) {
    std::vector<const BrowserFrame*> active;
    for (const BrowserFrame& frame : reading.frames) {
        if (frame.isActive) active.push_back(&frame);
    }
    // While the active window moves, two frames or none may be marked, or the mark may still lie on the last one's.
    if (!reading.before || reading.before != reading.after || active.size() != 1) {
        agreement_.reset();
        return;
    }
    const WindowId window = *reading.before;
    const std::string& path = active.front()->path;
    if (!agreement_ || agreement_->window != window || agreement_->path != path) {
        agreement_ = Agreement{window, path, reading.at};
        return;
    }
    if (reading.at - agreement_->since < agreeTime || ties_.contains(window)) return;
    const bool isTaken = std::ranges::any_of(ties_, [&](const auto& tie) { return tie.second == path; });
    if (!isTaken) ties_[window] = path;
}

std::optional<std::string> ActiveTies::frameOf(WindowId window) const {
    const auto found = ties_.find(window);
    return found == ties_.end() ? std::nullopt : std::optional(found->second);
}

void ActiveTies::forgetAllBut(std::span<const WindowId> windows) {
    const auto isGone = [&](WindowId window) { return std::ranges::find(windows, window) == windows.end(); };
    std::erase_if(ties_, [&](const auto& tie) { return isGone(tie.first); });
    if (agreement_ && isGone(agreement_->window)) agreement_.reset();
}

} // namespace tolvi::BrowserFrames
