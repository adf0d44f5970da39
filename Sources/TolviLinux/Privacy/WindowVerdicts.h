#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviPlatform/Windows.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <span>

namespace tolvi {

/// Verdicts on windows that their programs tell over the accessibility bus, judged on a thread of their own so that
/// no caller waits for a program unless it asks to. A window is not known until judged, and judged again, every 10 ms
/// in its first half second and every 100 ms after, for as long as anyone still asks; a verdict lasts as long as the
/// window. Any thread may call it.
class WindowVerdicts {
public:
    struct Window {
        WindowId id = 0;
        Pid pid = 0;
        std::string title;
        Rect client;           ///< Without the window manager's frame, in the root window's coordinates.
        bool isDialog = false; ///< As X tells.
    };
    struct Question {
        Window window;
        Seconds firstAsked{0}; ///< On the uptime clock.
    };
    /// Of the questions, those it can tell now; the others stay open.
    using Judge = std::function<std::map<WindowId, Verdict>(const std::vector<Question>& questions)>;

    /// `judge` runs on the verdicts' own thread, until they end.
    WindowVerdicts(std::string_view label, Judge judge);
    WindowVerdicts(const WindowVerdicts&) = delete;
    WindowVerdicts& operator=(const WindowVerdicts&) = delete;
    /// A judgement under way may still set its timer.
    ~WindowVerdicts() { queue_.stop(); }

    /// Not known until judged, waiting for that until `deadline`. Not known is never kept: it is asked again.
    Verdict of(const Window& window, Deadline deadline = Deadline(0s)) {
        return of(std::span(&window, 1), deadline).front();
    }
    /// The same for many, in their order, asked together so that they are judged together.
    std::vector<Verdict> of(std::span<const Window> windows, Deadline deadline = Deadline(0s));
    /// Rises with each verdict.
    std::uint64_t learned() const { return learned_.load(); }

private:
    struct Known {
        Pid pid = 0;
        Verdict verdict = Verdict::notKnown;
    };
    struct Open {
        Question question;
        Deadline forgotten{0s}; ///< Nobody has asked again since.
    };

    void judgeOpen();

    Judge judge_;
    std::mutex mutex_; ///< Guards the rest.
    std::condition_variable told_;
    std::map<WindowId, Known> known_;
    std::map<WindowId, Open> open_;
    bool isJudging_ = false;
    std::atomic<std::uint64_t> learned_{0};
    SerialQueue queue_;
    Timer again_{queue_};
};

} // namespace tolvi
