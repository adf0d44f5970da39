#pragma once

#include "TolviLinux/Input/XInjector.h"
#include "TolviLinux/Input/XKeymap.h"

namespace tolvi {

class AccessibleFocus;

/// Types text: on the user's own keys when the layout has all its characters, and else on `SpareKeys`. Where the focus
/// is a text area that may drop an emoji from keys, the focus puts emoji in at the caret.
class XTypist {
public:
    XTypist(XInjector& injector, XKeymap& keymap, AccessibleFocus& focus)
        : injector_(injector), keymap_(keymap), focus_(focus) {}

    [[nodiscard]] bool type(std::string_view text);

private:
    struct Stroke {
        xcb_keycode_t keycode = 0;
        bool shift = false;
    };

    bool typeOnKeys(std::string_view text);
    std::optional<std::vector<Stroke>> strokesOnLayout(const std::vector<xcb_keysym_t>& symbols);
    bool typeOnSpareKeys(const std::vector<xcb_keysym_t>& symbols);
    bool strike(const std::vector<Stroke>& strokes);

    XInjector& injector_;
    XKeymap& keymap_;
    AccessibleFocus& focus_;
};

} // namespace tolvi
