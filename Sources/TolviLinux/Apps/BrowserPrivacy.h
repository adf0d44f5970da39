#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/Apps/AccessibleBrowser.h"
#include "TolviLinux/X11/XWindow.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tolvi {

/// Whether a window of the Chromium family is private, read on a thread of its own so that no caller waits for the
/// browser unless it asks to. A window is private or not for its whole life, so a verdict lasts as long as it does;
/// it is given only when the window's frame cannot be another's, and asked again while it cannot be told apart, as
/// frames appear and windows move. Any thread may call it.
class BrowserPrivacy {
public:
    struct Window {
        WindowId id = 0;
        Pid pid = 0;
        std::string title;
        Rect client; ///< Without the window manager's frame, in the root window's coordinates.
    };

    BrowserPrivacy() = default;
    BrowserPrivacy(const BrowserPrivacy&) = delete;
    BrowserPrivacy& operator=(const BrowserPrivacy&) = delete;
    /// A read under way may still set its timer.
    ~BrowserPrivacy() { queue_.stop(); }

    /// Unread until the browser has told, waiting for that until `deadline`.
    PrivateMode of(const Window& window, Deadline deadline = Deadline(0s));
    /// Rises each time a window's mode has been learned.
    std::uint64_t learned() const { return learned_.load(); }

private:
    struct Verdict {
        Pid pid = 0;
        PrivateMode mode = PrivateMode::unread;
    };
    struct Question {
        Window window;
        Deadline forgotten{0s}; ///< Nobody has asked again since.
    };

    void read();

    AccessibleBrowser browser_;
    XConnection x_;    ///< For the reading thread alone.
    std::mutex mutex_; ///< Guards the rest.
    std::condition_variable told_;
    std::map<WindowId, Verdict> known_;
    std::map<WindowId, Question> open_;
    bool isReading_ = false;
    std::atomic<std::uint64_t> learned_{0};
    SerialQueue queue_{"io.tolvi.browser-privacy"};
    Timer again_{queue_};
};

} // namespace tolvi
