#pragma once

#include "TolviLinux/Input/XInjector.h"
#include "TolviLinux/Input/XKeymap.h"

namespace tolvi {

/// Types text: on the user's own keys when the layout has all its characters, and else on `SpareKeys`.
class XTypist {
public:
    XTypist(XInjector& injector, XKeymap& keymap) : injector_(injector), keymap_(keymap) {}

    [[nodiscard]] bool type(std::string_view text);

private:
    struct Stroke {
        xcb_keycode_t keycode = 0;
        bool shift = false;
    };

    std::optional<std::vector<Stroke>> strokesOnLayout(const std::vector<xcb_keysym_t>& symbols);
    bool typeOnSpareKeys(const std::vector<xcb_keysym_t>& symbols);
    bool strike(const std::vector<Stroke>& strokes);

    XInjector& injector_;
    XKeymap& keymap_;
};

} // namespace tolvi
