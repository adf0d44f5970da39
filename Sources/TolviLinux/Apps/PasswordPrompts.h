#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/Services/Accessibility.h"
#include "TolviPlatform/Windows.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tolvi {

/// Whether a dialog of any program is a password prompt: its frame on the accessibility bus holds a password field,
/// focused or not yet, so that the verdict holds wherever its focus moves. It is read on a thread of its own,
/// as a browser's privacy is, so that no caller waits for the program unless it asks to, and a verdict lasts as long as
/// the window. A dialog whose program speaks AT-SPI but does not show it there stays unread, and so private, until it
/// does; one whose tree cannot be judged counts as a prompt; a window whose program is not on the bus at all cannot
/// tell, and is not. Any thread may call it.
class PasswordPrompts {
public:
    struct Window {
        WindowId id = 0;
        Pid pid = 0;
        std::string title;
        Rect client; ///< Without the window manager's frame, in the root window's coordinates.
    };

    PasswordPrompts() = default;
    PasswordPrompts(const PasswordPrompts&) = delete;
    PasswordPrompts& operator=(const PasswordPrompts&) = delete;
    /// A read under way may still set its timer.
    ~PasswordPrompts() { queue_.stop(); }

    /// `on` for a prompt, `inTitle` for another dialog, unread until that is known, waiting for it until `deadline`.
    PrivateMode of(const Window& window, Deadline deadline = Deadline(0s));
    /// Rises each time a dialog has been judged.
    std::uint64_t learned() const { return learned_.load(); }

private:
    struct Verdict {
        Pid pid = 0;
        PrivateMode mode = PrivateMode::unread;
    };
    struct Question {
        Window window;
        Deadline forgotten{0s}; ///< Nobody has asked again since.
        Deadline givenUp{0s};   ///< Its program has had the time to put it on the bus.
    };

    void read();
    PrivateMode judge(const Question& question);
    std::optional<bool> holdsPassword(const Accessibility::Element& frame, Deadline deadline);
    bool connect();

    Bus session_{Bus::Kind::session};
    std::optional<Bus> bus_;
    std::mutex mutex_; ///< Guards the rest.
    std::condition_variable told_;
    std::map<WindowId, Verdict> known_;
    std::map<WindowId, Question> open_;
    bool isReading_ = false;
    std::atomic<std::uint64_t> learned_{0};
    SerialQueue queue_{"io.tolvi.password-prompts"};
    Timer again_{queue_};
};

} // namespace tolvi
