#pragma once

#include "TolviLinux/Privacy/AccessibleBrowser.h"
#include "TolviLinux/Privacy/WindowVerdicts.h"
#include "TolviLinux/X11/XWindow.h"

namespace tolvi {

/// Whether a window of the Chromium family is private, read on a thread of its own so that no caller waits for the
/// browser unless it asks to. A window is private or not for its whole life, so a verdict lasts as long as it does;
/// it is given only when the window's frame cannot be another's, and asked again while it cannot be told apart, as
/// frames appear and windows move. Any thread may call it.
class BrowserPrivacy {
public:
    using Window = WindowVerdicts::Window;

    /// Not known until the browser has told, waiting for that until `deadline`.
    Verdict of(const Window& window, Deadline deadline = Deadline(0s)) { return verdicts_.of(window, deadline); }
    /// Rises each time a window's verdict has been learned.
    std::uint64_t learned() const { return verdicts_.learned(); }

private:
    std::map<WindowId, Verdict> judge(const std::vector<WindowVerdicts::Question>& questions);

    AccessibleBrowser browser_;
    XConnection x_; ///< For the judging thread alone.
    WindowVerdicts verdicts_{"io.tolvi.browser-privacy", [this](const auto& questions) { return judge(questions); }};
};

} // namespace tolvi
