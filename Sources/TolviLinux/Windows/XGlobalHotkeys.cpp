#include "TolviLinux/Windows/XGlobalHotkeys.h"

#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/X11/XEventThread.h"

#include <algorithm>

namespace tolvi {
namespace {

constexpr std::uint16_t super = XCB_MOD_MASK_4;
constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
constexpr std::uint16_t capsLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t chordModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | super;
/// A grab matches the modifiers exactly, and the locks count among them.
constexpr std::uint16_t lockStates[] = {0, numLock, capsLock, numLock | capsLock};

class Listener {
public:
    explicit Listener(std::function<void(std::size_t)> report) : report_(std::move(report)) {}

    bool grab(GlobalHotkeys::Chord chord, std::size_t position) {
        const auto keycode = KeyTable::xKeycode(chord.code);
        if (!keycode) return false;
        const auto modifiers = static_cast<std::uint16_t>(KeyTable::xModifiers(chord.flags & ~EventFlag::command) |
                                                          (chord.flags & EventFlag::command ? super : 0));
        XConnection& x = events_.connection();
        const bool isOurs = std::ranges::all_of(lockStates, [&](std::uint16_t locks) {
            return x.succeeded(xcb_grab_key_checked(x.get(), false, x.root(), modifiers | locks, *keycode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        });
        if (isOurs) {
            positions_[{*keycode, modifiers}] = position;
        } else {
            for (const std::uint16_t locks : lockStates) xcb_ungrab_key(x.get(), *keycode, x.root(), modifiers | locks);
        }
        return isOurs;
    }

    void start() {
        events_.start([this](const xcb_generic_event_t& event) {
            if (const auto* release = eventAs<xcb_key_release_event_t>(event, XCB_KEY_RELEASE)) lastRelease_ = *release;
            if (const auto* press = eventAs<xcb_key_press_event_t>(event, XCB_KEY_PRESS)) handle(*press);
        });
    }

private:
    void handle(const xcb_key_press_event_t& press) {
        // A held key repeats as a release and a press at the same instant.
        if (press.detail == lastRelease_.detail && press.time == lastRelease_.time) return;
        const auto found = positions_.find({press.detail, press.state & chordModifiers});
        if (found != positions_.end()) report_(found->second);
    }

    std::function<void(std::size_t)> report_;
    std::map<std::pair<xcb_keycode_t, int>, std::size_t> positions_;
    xcb_key_release_event_t lastRelease_{};
    XEventThread events_{"io.tolvi.hotkeys"};
};

} // namespace

GlobalHotkeys::Registration XGlobalHotkeys::listen(const std::vector<Chord>& chords,
                                                   std::function<void(std::size_t)> report) {
    const auto listener = std::make_shared<Listener>(std::move(report));
    Registration registration{.subscription = listener};
    for (std::size_t i = 0; i < chords.size(); ++i) {
        if (!listener->grab(chords[i], i)) registration.taken.push_back(i);
    }
    listener->start();
    return registration;
}

} // namespace tolvi
