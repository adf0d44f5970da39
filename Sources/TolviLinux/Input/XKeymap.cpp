#include "TolviLinux/Input/XKeymap.h"

#include "TolviBase/Values/Text.h"

#include <xkbcommon/xkbcommon-x11.h>

namespace tolvi {

std::optional<XKeymap> XKeymap::read(XConnection& x) {
    if (!xkb_x11_setup_xkb_extension(x.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return std::nullopt;
    }
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
    const int device = xkb_x11_get_core_keyboard_device_id(x.get());
    if (!context || device < 0) return std::nullopt;
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_x11_keymap_new_from_device(context.get(), x.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    if (!keymap) return std::nullopt;

    State plain(xkb_x11_state_new_from_device(keymap.get(), x.get(), device), xkb_state_unref);
    State shifted(xkb_state_new(keymap.get()), xkb_state_unref);
    if (!plain || !shifted) return std::nullopt;
    const xkb_layout_index_t group = xkb_state_serialize_layout(plain.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    xkb_state_update_mask(plain.get(), 0, 0, 0, 0, 0, group);
    xkb_state_update_mask(shifted.get(), XCB_MOD_MASK_SHIFT, 0, 0, 0, 0, group);
    return XKeymap(std::move(plain), std::move(shifted));
}

std::string XKeymap::text(xcb_keycode_t keycode, bool shift) const {
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym((shift ? shifted_ : plain_).get(), keycode);
    const char32_t scalar = xkb_keysym_to_utf32(keysym);
    if (scalar == 0 || (keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal)) return {};
    return Text::fromScalars({&scalar, 1});
}

std::optional<xcb_keycode_t> XKeymap::keyFor(xcb_keysym_t symbol, bool shift) const {
    for (xkb_keycode_t keycode = 0; keycode <= UINT8_MAX; ++keycode) {
        if (xkb_state_key_get_one_sym((shift ? shifted_ : plain_).get(), keycode) == symbol)
            return static_cast<xcb_keycode_t>(keycode);
    }
    return std::nullopt;
}

} // namespace tolvi
