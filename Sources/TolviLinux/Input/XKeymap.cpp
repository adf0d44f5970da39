#include "TolviLinux/Input/XKeymap.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/X11/Xkb.h"

#include <algorithm>

#include <xkbcommon/xkbcommon-x11.h>

namespace tolvi {

XKeyLevels::XKeyLevels(xkb_keymap& keymap, xkb_layout_index_t layout) {
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(&keymap), xkb_state_unref);
    if (!state) throw std::bad_alloc();
    const auto fill = [&](Level& symbols, xkb_mod_mask_t modifiers) {
        xkb_state_update_mask(state.get(), modifiers, 0, 0, 0, 0, layout);
        for (xkb_keycode_t keycode = 0; keycode < symbols.size(); ++keycode) {
            symbols[keycode] = xkb_state_key_get_one_sym(state.get(), keycode);
        }
    };
    fill(plain_, 0);
    fill(shifted_, XCB_MOD_MASK_SHIFT);
    fill(third_, KeyTable::levelThree);
    fill(thirdShifted_, XCB_MOD_MASK_SHIFT | KeyTable::levelThree);
}

std::string XKeyLevels::text(xcb_keycode_t keycode, bool shift, bool thirdLevel) const {
    const xcb_keysym_t symbol = level(shift, thirdLevel)[keycode];
    const char32_t scalar = xkb_keysym_to_utf32(symbol);
    if (scalar == 0 || (symbol >= XKB_KEY_KP_Space && symbol <= XKB_KEY_KP_Equal)) return {};
    return Text::fromScalars({&scalar, 1});
}

std::optional<xcb_keycode_t> XKeyLevels::keyFor(xcb_keysym_t symbol, bool shift) const {
    const auto* found = std::ranges::find(level(shift), symbol);
    if (found == level(shift).end()) return std::nullopt;
    return static_cast<xcb_keycode_t>(found - level(shift).begin());
}

std::optional<XKeyLevels> XKeymap::current() {
    const std::scoped_lock lock(mutex_);
    if (!keymap_ && !subscribe()) return std::nullopt;
    // The round trip also brings in the news of every earlier change.
    const auto state = x_.reply(xcb_xkb_get_state_reply, xcb_xkb_get_state(x_.get(), XCB_XKB_ID_USE_CORE_KBD));
    if (!state) return std::nullopt;
    while (XOwned<xcb_generic_event_t>(xcb_poll_for_queued_event(x_.get()))) keymap_.reset();

    if (!keymap_) {
        const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
            xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
        if (!context) return std::nullopt;
        keymap_.reset(
            xkb_x11_keymap_new_from_device(context.get(), x_.get(), state->deviceID, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    if (!keymap_) return std::nullopt;
    return XKeyLevels(*keymap_, state->group);
}

bool XKeymap::subscribe() {
    if (!x_.has(xcb_xkb_id) || !x_.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(x_.get(), 1, 0)))
        return false;
    constexpr std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS;
    xcb_xkb_select_events(x_.get(), XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    return true;
}

} // namespace tolvi
