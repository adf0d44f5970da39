#pragma once

#include "TolviLinux/Apps/WindowVerdicts.h"
#include "TolviLinux/Services/Accessibility.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

/// Whether a dialog of any program is a password prompt: its frame on the accessibility bus holds a password field,
/// focused or not yet, so that the verdict holds wherever its focus moves. It is read on a thread of its own,
/// as a browser's privacy is, so that no caller waits for the program unless it asks to, and a verdict lasts as long as
/// the window. A dialog whose program speaks AT-SPI but does not show it there stays unread, and so private, until it
/// does; one whose tree cannot be judged counts as a prompt; a window whose program is not on the bus at all cannot
/// tell, and is not. Any thread may call it.
class PasswordPrompts {
public:
    using Window = WindowVerdicts::Window;

    /// `on` for a prompt, `inTitle` for another dialog, unread until that is known, waiting for it until `deadline`.
    PrivateMode of(const Window& window, Deadline deadline = Deadline(0s)) { return verdicts_.of(window, deadline); }
    /// Rises each time a dialog has been judged.
    std::uint64_t learned() const { return verdicts_.learned(); }

private:
    PrivateMode judge(const WindowVerdicts::Question& question);
    std::optional<bool> holdsPassword(const Accessibility::Element& frame, Deadline deadline);
    bool connect();

    Bus session_{Bus::Kind::session};
    std::optional<Bus> bus_;
    WindowVerdicts verdicts_{"io.tolvi.password-prompts", [this](const auto& questions) {
                                 std::map<WindowId, PrivateMode> modes;
                                 for (const auto& question : questions) modes[question.window.id] = judge(question);
                                 return modes;
                             }};
};

} // namespace tolvi
