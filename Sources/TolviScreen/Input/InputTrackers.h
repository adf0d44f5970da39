#pragma once

#include "TolviScreen/Input/InputRecord.h"

namespace tolvi {

/// The pointer buttons that the phone holds, so that every press gets one release and a drag goes to the button held.
struct PointerButtons {
    enum class Button { left, right, middle };
    struct Event {
        enum class Kind { down, dragged, up, moved };
        Kind kind = Kind::moved;
        Button button = Button::left;
        int clicks = 0; ///< That of the press, on its drags and its release.

        bool operator==(const Event&) const = default;
    };

    bool left = false;
    bool right = false;
    bool middle = false;
    int leftClicks = 1;
    int rightClicks = 1;
    int middleClicks = 1;

    bool holdsAny() const { return left || right || middle; }
    static Button buttonOf(const InputRecord& record);

    std::vector<Event> apply(const InputRecord& record);
    /// Releases the buttons that a record shows as lifted. Comes before `apply`.
    std::vector<Event> reconcile(const InputRecord& record);
    std::vector<Event> releaseAll();

private:
    bool& held(Button button);
    int& clicksOf(Button button);
    std::vector<Event> release(Button button);
};

/// Phased scrolls of the phone as scroll phases and a momentum glide. Phases: 1 began, 2 changed, 4 ended,
/// 8 cancelled; momentum 1 begin, 2 continue, 3 end; 0 for none.
struct ScrollPhaseTracker {
    struct Post {
        std::int64_t scrollPhase = 0;
        std::int64_t momentumPhase = 0;
        std::int16_t dx = 0;
        std::int16_t dy = 0;

        bool operator==(const Post&) const = default;
    };

    bool scrolling = false;
    bool gliding = false;

    bool open() const { return scrolling || gliding; }
    std::vector<Post> apply(const InputRecord& record);
    /// Closes whatever is open.
    std::vector<Post> end();
};

/// Pinches and twists of the phone as a magnification and a rotation, inside one bracket.
struct GestureTracker {
    enum class Gesture { magnify, rotate };
    struct Post {
        enum class Kind { begin, change, end, move, bracketBegin, bracketEnd };
        Kind kind = Kind::move;
        Gesture gesture = Gesture::magnify;
        double value = 0; ///< Of a change: the magnification, or degrees of rotation with the desktop's sign.
        bool cancelled = false;

        bool operator==(const Post&) const = default;
    };

    bool open = false;
    bool magnifying = false;
    bool rotating = false;

    std::vector<Post> apply(const InputRecord& record, bool rotate);
    std::vector<Post> end(bool cancelled);
};

} // namespace tolvi
