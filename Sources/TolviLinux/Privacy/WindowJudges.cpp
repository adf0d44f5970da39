#include "TolviLinux/Privacy/WindowJudges.h"

#include "TolviCore/Windows/BrowserFrames.h"
#include "TolviCore/Windows/BrowserMarks.h"
#include "TolviLinux/Apps/AppAliases.h"
#include "TolviLinux/Apps/Processes.h"

namespace tolvi {
namespace {

/// Of two judges' verdicts on one window, the one that hides it on the surest grounds: a known secret is final, while
/// one not known is asked again.
Verdict surer(Verdict a, Verdict b) {
    const auto rank = [](Verdict verdict) {
        return verdict == Verdict::ordinary ? 0 : verdict == Verdict::notKnown ? 1 : 2;
    };
    return rank(b) > rank(a) ? b : a;
}

} // namespace

Verdict WindowJudges::verdict(const XWindow& window, const AppIdentity& identity, Deadline deadline) {
    // A password prompt of any program, whatever its browser or title tells. A menu or tooltip is none. Tolvi's own
    // windows are shown only where they say so. The browser is asked at once too, rather than once the window is known
    // to be no prompt, so that it tells as soon as it would otherwise.
    Verdict prompt = Verdict::ordinary;
    if (window.isOrdinary() && identity.id != AppAliases::ownId) {
        const bool isDialog = window.kind == XWindow::Kind::dialog;
        prompt = prompts().of({window.id, window.pid, window.title.value_or(""), window.client(), isDialog}, deadline);
    }
    return surer(prompt, browserVerdict(window, identity, deadline));
}

std::vector<Verdict> WindowJudges::verdicts(std::span<const XWindow> windows, std::span<const AppIdentity> identities,
                                            Deadline deadline) {
    std::vector<PasswordPrompts::Window> asked;
    std::vector<std::size_t> askedFor;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const XWindow& window = windows[i];
        browserVerdict(window, identities[i], Deadline(0s));
        if (!window.isOrdinary() || identities[i].id == AppAliases::ownId) continue;
        asked.push_back(
            {window.id, window.pid, window.title.value_or(""), window.client(), window.kind == XWindow::Kind::dialog});
        askedFor.push_back(i);
    }
    std::vector<Verdict> verdicts(windows.size(), Verdict::ordinary);
    if (!asked.empty()) {
        const std::vector<Verdict> prompts = this->prompts().of(asked, deadline);
        for (std::size_t j = 0; j < askedFor.size(); ++j) verdicts[askedFor[j]] = prompts[j];
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        verdicts[i] = surer(verdicts[i], browserVerdict(windows[i], identities[i], deadline));
    }
    return verdicts;
}

Verdict WindowJudges::browserVerdict(const XWindow& window, const AppIdentity& identity, Deadline deadline) {
    // A menu or tooltip has no frame, and hides with its app while any window of the app is hidden.
    if (window.kind == XWindow::Kind::floating) return Verdict::ordinary;
    if (identity.id == "org.kde.falkon") {
        return BrowserMarks::isPrivateClass(window.windowClass.instance) ? Verdict::privateWindow : Verdict::ordinary;
    }
    if (identity.id == "org.gnome.Epiphany") {
        const auto arguments = Processes::arguments(window.pid);
        if (!arguments) return Verdict::notKnown;
        return BrowserMarks::isPrivateCommand(*arguments) ? Verdict::privateWindow : Verdict::ordinary;
    }
    // Its private windows have the title, class and accessible frame of any other, so any may be one.
    if (identity.id == "org.qutebrowser.qutebrowser") return Verdict::privateWindow;
    if (AppAliases::tellsPrivacyInTitle(identity.id)) {
        return browsers().ofTitled({window.id, window.pid, window.title.value_or(""), window.client()}, deadline);
    }
    if (!AppAliases::tellsPrivacyInFrame(identity.id)) return Verdict::ordinary;
    return browsers().of({window.id, window.pid, window.title.value_or(""), window.client()}, deadline);
}

std::uint64_t WindowJudges::learned() {
    const std::scoped_lock lock(mutex_);
    return (browsers_ ? browsers_->learned() : 0) + (prompts_ ? prompts_->learned() : 0);
}

PasswordPrompts& WindowJudges::prompts() {
    const std::scoped_lock lock(mutex_);
    if (!prompts_) prompts_ = std::make_unique<PasswordPrompts>();
    return *prompts_;
}

BrowserPrivacy& WindowJudges::browsers() {
    const std::scoped_lock lock(mutex_);
    if (!browsers_) browsers_ = std::make_unique<BrowserPrivacy>();
    return *browsers_;
}

} // namespace tolvi
