#pragma once

#include "TolviLinux/Input/XInjector.h"

namespace tolvi {

/// Types text: on the user's own keys when the layout has all its characters, and else on `SpareKeys`.
class XTypist {
public:
    explicit XTypist(XInjector& injector) : injector_(injector) {}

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
};

} // namespace tolvi
