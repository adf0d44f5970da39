#pragma once

#include "TolviBase/Values/Bytes.h"
#include "TolviLinux/X11/XConnection.h"

#include <array>
#include <atomic>
#include <optional>

namespace tolvi {

/// What the keys of one layout type.
class XKeyLevels {
public:
    /// From the records of an XKB map that holds the key types and the key symbols, in the layout `group`. Empty when
    /// the records are cut short.
    static std::optional<XKeyLevels> read(ByteView records, std::uint8_t typeCount, xcb_keycode_t firstKey,
                                          std::uint8_t keyCount, std::uint8_t group);

    /// The symbol of a level, or 0. `thirdLevel` is AltGr's.
    xcb_keysym_t symbol(xcb_keycode_t keycode, bool shift, bool thirdLevel = false) const {
        return level(shift, thirdLevel)[keycode];
    }
    /// Empty for a dead key, and for the keypad, whose keys no shortcut means.
    std::string text(xcb_keycode_t keycode, bool shift, bool thirdLevel = false) const;
    std::optional<xcb_keycode_t> keyFor(xcb_keysym_t symbol, bool shift) const;

private:
    using Level = std::array<xcb_keysym_t, 256>;

    const Level& level(bool shift, bool thirdLevel = false) const {
        if (thirdLevel) return shift ? thirdShifted_ : third_;
        return shift ? shifted_ : plain_;
    }

    Level plain_{};
    Level shifted_{};
    Level third_{};
    Level thirdShifted_{};
};

/// The core keyboard's map, read afresh at each call: it comes with the active layout in one round trip, so it is
/// never stale. Any thread may call it.
class XKeymap {
public:
    explicit XKeymap(XConnection& x) : x_(x) {}

    /// The layout that is active now.
    std::optional<XKeyLevels> current();

private:
    XConnection& x_;
    std::atomic<bool> isEnabled_ = false; ///< The server has taken this connection's XKB requests.
};

} // namespace tolvi
