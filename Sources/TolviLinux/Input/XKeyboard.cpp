#include "TolviLinux/Input/XKeyboard.h"

#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/Input/XKeymap.h"

#include <algorithm>

namespace tolvi {

bool XKeyboard::isTrusted() {
    return injector_.isAvailable();
}

KeyboardLayout XKeyboard::layout() {
    KeyboardLayout layout;
    const auto keymap = XKeymap::read(injector_.connection());
    for (KeyCode code = 0; keymap && code < KeyboardLayout::keyCount; ++code) {
        if (const auto keycode = KeyTable::xKeycode(code)) {
            layout.keys[code] = {keymap->text(*keycode, false), keymap->text(*keycode, true)};
        }
    }
    return layout;
}

bool XKeyboard::post(KeyCode code, bool down, EventFlags flags) {
    if (const auto mask = KeyTable::xModifier(code)) return injector_.inject([&] { postModifier(code, *mask, down); });
    const auto keycode = KeyTable::xKeycode(code);
    return keycode && injector_.inject([&] {
        injector_.underModifiers(KeyTable::xModifiers(flags), [&] { injector_.key(*keycode, down); });
    });
}

void XKeyboard::postModifier(KeyCode code, std::uint16_t mask, bool down) {
    if (down) {
        heldModifiers_.insert(code);
    } else {
        heldModifiers_.erase(code);
    }
    injector_.modifier(
        mask, std::ranges::any_of(heldModifiers_, [&](KeyCode held) { return KeyTable::xModifier(held) == mask; }));
}

} // namespace tolvi
