#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviPlatform/Windows.h"

#include <atomic>
#include <condition_variable>
#include <set>

namespace tolvi {

/// The windows on screen, read again on a thread of its own whenever the server's events say that they have changed,
/// so that a caller never waits for the server but for the first list. A window whose browser has yet to tell whether
/// it is private counts as private until it has.
class XWindowList {
public:
    using Rows = std::shared_ptr<const std::vector<WindowRow>>;

    /// Starts reading the first list.
    explicit XWindowList(AppIdentities& identities);
    ~XWindowList();

    /// Front to back; null when the list cannot be read.
    Rows rows();

private:
    void drain();
    bool isNews(const xcb_generic_event_t& event);
    void read();
    /// What cannot be read is no list, never a failure of the list's own thread.
    void readOrNone();
    void publish(Rows rows);

    AppIdentities& identities_;
    XConnection x_;
    std::set<xcb_atom_t> telling_; ///< The properties that a row rests on.
    std::set<xcb_window_t> watched_;
    std::mutex mutex_; ///< Guards `rows_` and `hasRead_`.
    std::condition_variable firstRead_;
    bool hasRead_ = false;
    bool isFirstRead_ = true; ///< Only on the queue.
    Rows rows_;
    std::atomic<std::uint64_t> learned_{0};      ///< The browsers' verdicts that `rows_` knows.
    std::atomic<bool> isAwaitingVerdicts_{true}; ///< A row of `rows_` is private until its browser tells.
    std::atomic<bool> isReadPending_{false};
    SerialQueue queue_{"io.tolvi.window-list"};
    std::optional<ReadWatch> input_;
};

} // namespace tolvi
