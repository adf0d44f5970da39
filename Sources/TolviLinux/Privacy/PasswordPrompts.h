#pragma once

#include "TolviCore/Windows/WindowPrivacy.h"
#include "TolviLinux/Privacy/Accessibility.h"
#include "TolviLinux/Privacy/AccessibleApps.h"
#include "TolviLinux/Privacy/WindowVerdicts.h"
#include "TolviLinux/X11/XConnection.h"
#include "TolviLinux/X11/XKeyboardGrabs.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

/// Whether a window of any program is a password prompt: a dialog whose frame on the accessibility bus holds a password
/// field, focused or not yet, so that the verdict holds wherever its focus moves, or a main window that asks for a
/// password and at most a name. It is read on a thread of its own, as a browser's privacy is, so that no caller waits
/// for the program unless it asks to, and a verdict lasts as long as the window. A new window of a program that speaks
/// AT-SPI is not known, and so hidden, until it has been judged: a dialog for as long as its program does not show it
/// there, and counts as a prompt when its tree cannot be judged; a main window for a bounded time. A window that cannot
/// be judged so, as every window of a program that is not on the bus, counts as a prompt when X tells that it is a
/// dialog; one above the others or of fixed size, when its program is a prompt's or holds the keyboard grabbed. Any
/// thread may call it.
class PasswordPrompts {
public:
    using Window = WindowVerdicts::Window;

    /// `prompt` or `ordinary`, not known until that is known, waiting for it until `deadline`.
    Verdict of(const Window& window, Deadline deadline = Deadline(0s)) { return verdicts_.of(window, deadline); }
    /// The same for many, in their order, asked together so that they are judged in one round.
    std::vector<Verdict> of(std::span<const Window> windows, Deadline deadline) {
        return verdicts_.of(windows, deadline);
    }
    /// Rises each time a window has been judged.
    std::uint64_t learned() const { return verdicts_.learned(); }

private:
    std::map<WindowId, Verdict> judgeRound(const std::vector<WindowVerdicts::Question>& questions);
    /// At `now`, one moment for the whole round.
    Verdict judge(const WindowVerdicts::Question& question, Seconds now);
    /// Whether its program has had the time to show the window on the bus.
    static bool isPastJoinTime(const WindowVerdicts::Question& question, Seconds now);
    std::optional<bool> holdsPassword(const Accessibility::Element& frame, Deadline deadline);
    std::optional<WindowPrivacy::TextFields> fieldsIn(const Accessibility::Element& frame, Deadline deadline);
    /// What X tells of each window.
    std::map<WindowId, WindowPrivacy::UntoldWindow> tellsOfX(std::span<const Window* const> windows);
    /// Of a window whose program cannot tell what it holds, by what X and its program told of it this round.
    Verdict untold(const WindowVerdicts::Question& question, Seconds now);
    /// Whether a window that X tells too little of is a prompt by what else tells.
    void tellMore(const Window& window, WindowPrivacy::UntoldWindow& told);
    bool connect();
    /// Whether the process may still join the bus, read once a round: a program can have a thousand windows.
    bool mayJoinNow(Pid pid);

    AccessibleApps buses_;                                 ///< Only on the verdicts' thread.
    Bus* bus_ = nullptr;                                   ///< Of `buses_`, once connected.
    std::map<Pid, BusApp> apps_;                           ///< Likewise, as the round of questions found them first.
    std::map<Pid, bool> joining_;                          ///< Likewise.
    XConnection x_;                                        ///< Likewise.
    std::map<WindowId, WindowPrivacy::UntoldWindow> told_; ///< Likewise, of this round.
    std::shared_ptr<XKeyboardGrabs> grabs_;                ///< The process's, from the first window it may tell.
    std::optional<std::optional<XKeyboardGrabs::State>> keyboard_; ///< Likewise, of this round once asked.
    WindowVerdicts verdicts_{"io.tolvi.password-prompts",
                             [this](const auto& questions) { return judgeRound(questions); }};
};

} // namespace tolvi
