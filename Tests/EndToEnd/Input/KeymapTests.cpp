#include "Support/Desktop.h"
#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/Input/XKeymap.h"
#include "TolviLinux/X11/Xkb.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace tolvi::test {
namespace {

/// Each key's symbol at the four levels, as a whole keymap compiled from the server's says.
std::vector<xcb_keysym_t> compiledLevels(XConnection& x, std::uint8_t group) {
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), xkb_context_unref);
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(x.get());
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_x11_keymap_new_from_device(context.get(), x.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
    std::vector<xcb_keysym_t> symbols;
    constexpr xkb_mod_mask_t shift = XCB_MOD_MASK_SHIFT;
    for (const xkb_mod_mask_t modifiers :
         {0U, shift, xkb_mod_mask_t{KeyTable::levelThree}, shift | KeyTable::levelThree}) {
        xkb_state_update_mask(state.get(), modifiers, 0, 0, 0, 0, group);
        for (xkb_keycode_t keycode = 0; keycode < 256; ++keycode)
            symbols.push_back(xkb_state_key_get_one_sym(state.get(), keycode));
    }
    return symbols;
}

/// Where the levels read differ from those compiled.
Words differences(const XKeyLevels& levels, const std::vector<xcb_keysym_t>& compiled) {
    Words found;
    std::size_t index = 0;
    for (const auto& [shift, third] : {std::pair(false, false), {true, false}, {false, true}, {true, true}}) {
        for (int keycode = 0; keycode < 256; ++keycode, ++index) {
            const xcb_keysym_t read = levels.symbol(static_cast<xcb_keycode_t>(keycode), shift, third);
            if (read != compiled.at(index))
                found.push_back(fmt::format("key {} shift {} third {}: {:#x}, not {:#x}", keycode, shift, third, read,
                                            compiled.at(index)));
        }
    }
    return found;
}

// Layouts of two, four and eight levels, with their own key types, and a second group.
TEST(XKeymap, ReadsEveryLevelAsACompiledKeymapHasIt) {
    Desktop desktop;
    setenv("DISPLAY", desktop.environment.at("DISPLAY").c_str(), true);
    XConnection x;
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(x.get(), 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                            nullptr, nullptr));
    XKeymap keymap(x);
    const std::pair<Words, std::uint8_t> layouts[] = {
        {{"us"}, 0}, {{"de"}, 0}, {{"fr", "bepo"}, 0}, {{"de", "neo"}, 0}, {{"ca", "multix"}, 0}, {{"jp"}, 0},
        {{"il"}, 0}, {{"gr"}, 0}, {{"us,ru"}, 1},      {{"ru,us"}, 0},     {{"us,de,cz"}, 2},     {{"ch", "fr"}, 0},
    };
    for (const auto& [layout, group] : layouts) {
        Words command{"setxkbmap", layout.at(0)};
        if (layout.size() > 1) command.insert(command.end(), {"-variant", layout.at(1)});
        desktop.output(command);
        ASSERT_TRUE(x.succeeded(
            xcb_xkb_latch_lock_state_checked(x.get(), XCB_XKB_ID_USE_CORE_KBD, 0, 0, true, group, 0, false, 0)));
        const auto levels = keymap.current();
        ASSERT_TRUE(levels) << layout.at(0);
        EXPECT_THAT(differences(*levels, compiledLevels(x, group)), testing::IsEmpty()) << layout.at(0);
    }
}

} // namespace
} // namespace tolvi::test
