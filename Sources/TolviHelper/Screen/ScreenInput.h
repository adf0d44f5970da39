#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviBase/Values/Json.h"
#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviPlatform/Focus.h"
#include "TolviPlatform/Pointer.h"
#include "TolviScreen/Input/InputSafety.h"
#include "TolviScreen/Input/InputTrackers.h"
#include "TolviScreen/Input/ScreenFocusNews.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <set>
#include <span>

namespace tolvi {

/// Turns the phone's input records into the desktop's pointer, key and text events, under the safety rules, or in log
/// mode tells the host what each record would do. All its state belongs to its input queue, so releases come after
/// the records before them. Typing that a window not yet judged would refuse waits for the verdict, and what follows
/// waits with it, but never a release. Whatever it holds when the stream ends, `releaseAll` lets go of.
class ScreenInput {
public:
    enum class Mode { inject, log, none };

    struct Ports {
        Keyboard& keyboard;
        Pointer& pointer;
        Focus& focus;
        ScreenWindows& windows;
    };
    using Content = std::function<Rect()>;
    using Emit = std::function<void(const Json& message)>;

    /// Starts the watch of the Accessibility permission in inject mode, and the watch of the focus in inject mode and
    /// for an agent.
    ScreenInput(Mode mode, bool agent, Ports ports, Content content, Emit emit);
    ~ScreenInput() {
        isCut_ = true;
        wake();
        queue_.stop();
        focusQueue_.stop();
    }

    /// What the injector makes of the phone's gestures, with the permission or without it: what the pointer carries.
    InputGestures gestures(bool trusted) const;
    Json access(bool trusted) const;
    /// The uptime in seconds of the last event that any stream of this process posted; 0 before the first.
    static double lastPost() { return lastPostAt.load(); }

    /// Whether input may act: in inject mode, the Accessibility permission.
    bool isAvailable() const { return isAvailable_; }

    /// Any thread may call it.
    void handle(std::vector<InputRecord> records);
    /// Lets the input queued so far act, text included, at its usual pace, then releases every key and button held,
    /// ends every gesture and takes no more input. Waits for that until `deadline` at most: a little before it, typing
    /// stops before its next chunk and what is still queued is dropped; at it, in inject mode, all that the process
    /// holds is let go of and nothing more is posted, whatever the queue is still doing.
    void releaseAll(Deadline deadline);

private:
    struct Holds {
        bool button = false;
        bool key = false;
        bool gesture = false;
    };

    void batch(const std::vector<InputRecord>& records);
    void releaseUnheld(const InputRecord& record);
    Holds holds(const InputRecord& record);
    void apply(const InputRecord& record, const Holds& held);
    InputSafety::Facts facts(const InputRecord& record, Point point, const Holds& held);
    enum class KeyboardPrivacy { open, closed, unread };
    KeyboardPrivacy keyboardPrivacy(const ScreenWindows::Rows& rows);
    /// Until the window that has the keyboard is judged, for a while at most, and never while a release waits behind.
    void awaitVerdict(ScreenWindows::Rows& rows, KeyboardPrivacy& keyboard);
    bool isReleaseBehind();
    bool holdsAnything() const;
    /// Ends a wait for a verdict, which then looks at why.
    void wake();
    void act(const InputRecord& record, Point point);
    void pointer(const InputRecord& record, Point point);
    void typeKey(const InputRecord& record);
    std::optional<KeyCode> keyCode(const InputRecord& record);
    void endGestures();
    void releaseEverything();
    /// A packet's text goes to the desktop in one piece, which changes the keymap once a chunk, not once a character.
    void typePending();

    // The events, which only inject mode posts.
    void mouse(const PointerButtons::Event& event, Point point, const InputRecord* record);
    void scroll(const ScrollPhaseTracker::Post& post, Point point, EventFlags flags);
    void gesture(const GestureTracker::Post& post, Point point, EventFlags flags);
    EventFlags flagsOf(const InputRecord& record) const;
    [[nodiscard]] bool posted(bool reached);

    // Log mode's messages.
    void report(const InputRecord& record, Point point, const std::function<void(Json&)>& more = {});
    void reportImplicit(const PointerButtons::Event& event);

    bool injects() const { return mode_ == Mode::inject; }

    // The watches.
    void checkAccess();
    void checkFocus();
    void checkAgentFocus();

    static inline std::atomic<double> lastPostAt = 0;

    const Mode mode_;
    const bool isAgent_;
    Ports ports_;
    const PointerFeatures features_;
    Content content_;
    Emit emit_;
    std::atomic<bool> isAvailable_ = false;

    /// Set when the stop begins.
    std::atomic<bool> isFinishing_ = false;
    /// Set once the stop's time is up, so that nothing queued acts any more, and no typing waits.
    std::atomic<bool> isCut_ = false;
    /// Set by the release, so that nothing after it acts.
    std::atomic<bool> isFinished_ = false;

    // The input queue's.
    std::string pendingText_;
    TokenBucket bucket_{1000, 240};
    PointerButtons buttons_;
    std::set<KeyCode> heldKeys_;
    EventFlags modifierFlags_ = 0;
    Point last_;
    TextJoiner joiner_;
    GestureTracker gesture_;
    ScrollPhaseTracker scrolls_;
    std::map<std::int16_t, KeyCode> byCharacter_;
    bool stripModifiers_ = false;
    bool isSecure_ = false;          ///< As last asked.
    bool isSecureKnown_ = false;     ///< Since the last input that could move the focus.
    bool mayHaveMovedFocus_ = false; ///< Input was posted that the app may not have handled when next asked.

    std::span<const InputRecord> behind_; ///< What follows the record that acts, in its batch.
    struct Unread {
        WindowId window = 0;
        Deadline until;
    };
    std::optional<Unread> unread_; ///< The window with the keyboard that typing last waited for.

    // Any thread's: what a wait for a verdict gives way to.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    int releasesQueued_ = 0; ///< Batches that may let go of something, handed in and yet to be taken up.

    // The focus queue's.
    std::optional<bool> lastEditable_;
    std::optional<bool> lastSecure_;
    std::optional<Rect> lastCaret_;
    ScreenFocusNews focusNews_;

    SerialQueue queue_{"io.tolvi.screen.input"};
    SerialQueue focusQueue_{"io.tolvi.screen.focus"};
    Timer accessTimer_{queue_};
    Timer focusTimer_{focusQueue_};
};

} // namespace tolvi
