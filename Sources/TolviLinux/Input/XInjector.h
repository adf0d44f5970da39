#pragma once

#include "TolviLinux/Input/InjectorHolds.h"
#include "TolviLinux/Input/PostLedger.h"
#include "TolviLinux/X11/XConnection.h"

#include <atomic>
#include <bitset>
#include <functional>
#include <optional>
#include <vector>

namespace tolvi {

/// The XTest connection that keyboard and pointer share, so that their events keep their order.
class XInjector {
public:
    bool isAvailable();
    XConnection& connection() { return x_; }
    /// What this process has posted, for the watch of the local user.
    PostLedger& ledger() { return ledger_; }
    /// The mask of the modifiers and buttons in effect, whoever holds them.
    std::uint16_t state();

    XInjector();

    /// Runs `events` with no other thread's in between, and waits until the server has them. False when it has not, or
    /// after `end()`. The functions below are for use inside it.
    [[nodiscard]] bool inject(const std::function<void()>& events);

    /// Lifts the keys and buttons that injecting processes which have gone left down, as their records say, but none
    /// that a live one holds, and none of the user's.
    [[nodiscard]] bool releaseLeftOver();
    /// For a process that is ending, from any thread: lifts all that it holds, and posts nothing more.
    void end();
    /// What this process holds stays down after it has ended, for another to lift: it is not lifted at its end, nor
    /// taken for left over.
    void leaveHeld();
    /// For a process that is ending, from any thread: text being typed stops before its next chunk, and no more starts.
    void cutTyping() { isTypingCut_ = true; }
    const std::atomic<bool>& isTypingCut() const { return isTypingCut_; }

    void key(xcb_keycode_t keycode, bool down);
    void button(std::uint8_t button, bool down);
    void motion(xcb_point_t onRoot);
    /// Presses one key of an X modifier, or lifts all of its keys.
    void modifier(std::uint16_t mask, bool down);
    /// An X event carries no modifiers of its own. This presses or lifts real Shift, Control and Alt keys around
    /// `events` until just those of `mask` are down, and then puts them back. Keys under the user's fingers are left
    /// alone.
    void underModifiers(std::uint16_t mask, const std::function<void()>& events);

private:
    /// The modifier keys as a run of events leaves them. Read from the server once a run, when first needed, and then
    /// kept up to date by the run's own events, which spares a round trip for each of them.
    struct Modifiers {
        struct Keys {
            std::uint16_t mask = 0;
            std::vector<xcb_keycode_t> keycodes;
        };
        std::vector<Keys> keys;
        std::bitset<256> injected; ///< The keys that XTest holds, for this process or another.
        std::uint16_t others = 0;  ///< What is in effect apart from the modifier keys that XTest holds.

        std::uint16_t inEffect() const;
        std::vector<xcb_keycode_t> injectedKeys(const Keys& keys) const;
    };

    Modifiers& modifiers();
    Modifiers readModifiers();
    /// Under the lock.
    bool run(const std::function<void()>& events);
    /// Sends the events of a run, which wait until their presses are on record.
    void send();
    /// Until the server has let go of these buttons of the pointer, for a bounded time.
    void awaitReleased(std::uint16_t mask);

    XConnection x_;
    PostLedger ledger_;
    std::mutex mutex_;
    // Under the lock.
    InjectorHolds holds_;
    InjectorHolds::Held held_; ///< What this process holds down.
    struct Fake {
        std::uint8_t type = 0;
        std::uint8_t detail = 0;
        xcb_window_t root = XCB_NONE;
        xcb_point_t onRoot{};
    };
    std::vector<Fake> pending_;   ///< The events of the run, yet to be sent.
    InjectorHolds::Held pressed_; ///< Each key and button that the run presses, also those it lets go of again.
    bool isEnded_ = false;
    std::atomic<bool> isTypingCut_ = false;
    std::atomic<bool> isEnding_ = false; ///< Set by `end()` before it waits for the lock.
    std::optional<std::uint8_t> testKeyboard_;
    std::optional<Modifiers> modifiers_; ///< During a run of events.
};

} // namespace tolvi
