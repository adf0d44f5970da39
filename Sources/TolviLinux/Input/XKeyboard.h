#pragma once

#include "TolviLinux/Input/SpareKeys.h"
#include "TolviLinux/Input/XInjector.h"
#include "TolviLinux/Input/XKeymap.h"
#include "TolviPlatform/Keyboard.h"

#include <set>

namespace tolvi {

class AccessibleFocus;

class XKeyboard final : public Keyboard {
public:
    XKeyboard(XInjector& injector, AccessibleFocus& focus)
        : injector_(injector), focus_(focus), keymap_(injector.connection()) {}

    bool isTrusted() override;
    std::string_view untrustedReason() override { return "no X display that takes XTest input"; }
    KeyboardLayout layout() override;
    using Keyboard::post;
    bool post(std::span<const KeyEvent> events) override;
    bool type(std::string_view text) override;
    bool releaseLeftOver() override;
    void cutTyping() override { injector_.cutTyping(); }
    void endInput() override { injector_.end(); }
    void leaveHeld() override { injector_.leaveHeld(); }
    bool isDown(KeyCode code) override;
    EventFlags modifiers() override;

private:
    void postModifier(KeyCode code, std::uint16_t mask, bool down);
    /// Under the injector's lock.
    void postOne(const KeyEvent& event);

    XInjector& injector_;
    AccessibleFocus& focus_;
    XKeymap keymap_;
    SpareKeyHistory spareHistory_; ///< Across the chunks of a text and the texts of a stream.
    /// Several of these share an X modifier, which stays down until the last is released. Under the injector's lock.
    std::set<KeyCode> heldModifiers_;
};

} // namespace tolvi
