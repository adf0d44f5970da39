#pragma once

#include "TolviLinux/Privacy/AccessibleBrowser.h"
#include "TolviLinux/Privacy/WindowVerdicts.h"
#include "TolviLinux/X11/XWindow.h"

namespace tolvi {

/// Whether a browser's window is private, read on a thread of its own so that no caller waits for the browser unless it
/// asks to. A window is private or not for its whole life, so a verdict lasts as long as it does when the window's
/// frame cannot be another's: the only frame of its title, or the one the browser marks active while X says the window
/// is. A frame told by its place alone is believed for now, while the windows stay where they were, and asked again.
/// Any thread may call it.
class BrowserPrivacy {
public:
    using Window = WindowVerdicts::Window;

    /// For a browser of the Chromium family: not known until the browser has told, waiting for that until `deadline`.
    Verdict of(const Window& window, Deadline deadline = Deadline(0s));
    /// For Firefox, whose title tells: not known while a bare title may still turn private, and then ordinary, which
    /// leaves it to the title.
    Verdict ofTitled(const Window& window, Deadline deadline = Deadline(0s));
    /// Rises each time a window's verdict has been learned, or its verdict for now has changed.
    std::uint64_t learned() const { return verdicts_.learned() + titles_.learned() + changesForNow_.load(); }

private:
    /// What a frame told by its place says, and of what windows.
    struct ForNow {
        Pid pid = 0;
        std::string title;
        Rect client;
        std::vector<Rect> others;
        std::string path;
        Verdict verdict = Verdict::notKnown;
        bool isConfirmed = false; ///< Found so in two judgements in a row.
    };

    std::map<WindowId, Verdict> judge(const std::vector<WindowVerdicts::Question>& questions);
    std::optional<WindowId> activeWindow();
    /// Firefox's main thread, which names its windows, is the one whose id is the process's.
    static std::optional<BrowserFrames::ThreadProgress> mainThreadOf(Pid pid);

    AccessibleBrowser browser_;
    XConnection x_;                                 ///< For the judging thread alone.
    std::map<Pid, BrowserFrames::ActiveTies> ties_; ///< For the judging thread alone.

    std::mutex forNowMutex_; ///< Guards `forNow_`.
    std::map<WindowId, ForNow> forNow_;
    std::atomic<std::uint64_t> changesForNow_{0};

    WindowVerdicts verdicts_{"io.tolvi.browser-privacy", [this](const auto& questions) { return judge(questions); }};
    std::map<WindowId, Verdict> judgeTitles(const std::vector<WindowVerdicts::Question>& questions);

    std::map<WindowId, BrowserFrames::FirefoxTitleHold> holds_; ///< For the titles' thread alone.
    WindowVerdicts titles_{"io.tolvi.browser-titles", [this](const auto& questions) { return judgeTitles(questions); }};
};

} // namespace tolvi
