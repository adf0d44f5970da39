#pragma once

#include "TolviLinux/X11/XConnection.h"

#include <array>
#include <optional>

#include <xkbcommon/xkbcommon.h>

namespace tolvi {

/// What the keys of one layout type.
class XKeyLevels {
public:
    XKeyLevels(xkb_keymap& keymap, xkb_layout_index_t layout);

    /// Empty for a dead key, and for the keypad, whose keys no shortcut means. `thirdLevel` is AltGr's.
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

/// The core keyboard's map. Fetching it takes longer than a whole hot key, so it is kept until the server announces a
/// change. Any thread may call it.
class XKeymap {
public:
    /// The layout that is active now.
    std::optional<XKeyLevels> current();

private:
    bool subscribe();

    std::mutex mutex_;
    XConnection x_;
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap_{nullptr, xkb_keymap_unref};
};

} // namespace tolvi
