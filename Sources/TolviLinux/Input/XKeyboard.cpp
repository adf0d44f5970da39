#include "TolviLinux/Input/XKeyboard.h"

#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/Input/XTypist.h"

#include <algorithm>

namespace tolvi {

bool XKeyboard::isTrusted() {
    return injector_.isAvailable();
}

KeyboardLayout XKeyboard::layout() {
    KeyboardLayout layout;
    const auto keymap = keymap_.current();
    for (KeyCode code = 0; keymap && code < KeyboardLayout::keyCount; ++code) {
        if (const auto keycode = KeyTable::xKeycode(code)) {
            layout.keys[code] = {keymap->text(*keycode, false), keymap->text(*keycode, true),
                                 keymap->text(*keycode, false, true), keymap->text(*keycode, true, true)};
        }
    }
    return layout;
}

bool XKeyboard::post(std::span<const KeyEvent> events) {
    const auto isKnown = [](const KeyEvent& event) {
        return KeyTable::xModifier(event.code) || KeyTable::xKeycode(event.code);
    };
    const auto known = std::ranges::find_if_not(events, isKnown);
    const bool isPosted =
        injector_.inject([&] { std::for_each(events.begin(), known, [&](const KeyEvent& event) { postOne(event); }); });
    return isPosted && known == events.end();
}

bool XKeyboard::type(std::string_view text) {
    return XTypist(injector_, keymap_, focus_, spareHistory_).type(text);
}

bool XKeyboard::releaseLeftOver() {
    return injector_.releaseLeftOver();
}

bool XKeyboard::isDown(KeyCode code) {
    if (const auto mask = KeyTable::xModifier(code)) return injector_.state() & *mask;
    XConnection& x = injector_.connection();
    const auto keycode = KeyTable::xKeycode(code);
    const auto keys = x.reply(xcb_query_keymap_reply, xcb_query_keymap(x.get()));
    return keycode && keys && (keys->keys[*keycode / 8] >> *keycode % 8 & 1);
}

EventFlags XKeyboard::modifiers() {
    return KeyTable::eventFlags(injector_.state());
}

void XKeyboard::postOne(const KeyEvent& event) {
    if (const auto mask = KeyTable::xModifier(event.code)) return postModifier(event.code, *mask, event.down);
    const xcb_keycode_t keycode = *KeyTable::xKeycode(event.code);
    injector_.underModifiers(KeyTable::xModifiers(event.flags), [&] { injector_.key(keycode, event.down); });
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
