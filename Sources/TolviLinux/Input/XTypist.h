#pragma once

#include "TolviLinux/Input/XInjector.h"
#include "TolviLinux/Input/XKeymap.h"

#include <optional>

namespace tolvi {

class AccessibleFocus;
class SpareKeyHistory;

/// Types text: on the user's own keys what the layout has, and the rest on `SpareKeys`. Where the focus is a text area
/// that may drop an emoji from keys, the focus puts emoji in at the caret.
class XTypist {
public:
    XTypist(XInjector& injector, XKeymap& keymap, AccessibleFocus& focus, SpareKeyHistory& history)
        : injector_(injector), keymap_(keymap), focus_(focus), history_(history) {}

    [[nodiscard]] bool type(std::string_view text);

private:
    struct Stroke {
        xcb_keycode_t keycode = 0;
        bool shift = false;
    };

    bool typeOnKeys(std::string_view text);
    /// Nothing for a symbol that the layout lacks, or whose key the user's Shift or Caps Lock would change.
    std::vector<std::optional<Stroke>> strokesOnLayout(const std::vector<xcb_keysym_t>& symbols);
    bool typeOnSpareKeys(const std::vector<xcb_keysym_t>& symbols, const std::vector<std::optional<Stroke>>& onLayout);
    bool strike(const std::vector<Stroke>& strokes);

    XInjector& injector_;
    XKeymap& keymap_;
    AccessibleFocus& focus_;
    SpareKeyHistory& history_;
};

} // namespace tolvi
