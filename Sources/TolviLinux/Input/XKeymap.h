#pragma once

#include "TolviLinux/X11/XConnection.h"

#include <optional>

#include <xkbcommon/xkbcommon.h>

namespace tolvi {

/// The core keyboard's map and active layout, as they were when read.
class XKeymap {
public:
    static std::optional<XKeymap> read(XConnection& x);

    /// Empty for a dead key, and for the keypad, whose keys no shortcut means.
    std::string text(xcb_keycode_t keycode, bool shift) const;
    std::optional<xcb_keycode_t> keyFor(xcb_keysym_t symbol, bool shift) const;

private:
    using State = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

    XKeymap(State plain, State shifted) : plain_(std::move(plain)), shifted_(std::move(shifted)) {}

    State plain_;
    State shifted_;
};

} // namespace tolvi
