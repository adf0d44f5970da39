#pragma once

#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviPanel/Style/Theme.h"

#include <functional>
#include <vector>

#include <Qt>

namespace tolvi {

/// The one row of a notice panel. From the left: the mark, a dot, the symbol, the text, buttons, a close button.
struct Pill {
    struct Button {
        std::string title;
        std::function<void()> action;
        bool isPrimary = true;
        std::string label; ///< For a screen reader, when the title does not say enough.
    };

    HUDMessage message;
    bool hasMark = false;
    std::optional<Theme::Color> dot;
    Theme::Color symbolColor = Theme::text;
    std::vector<Button> buttons;
    std::function<void()> close;

    /// The slimmer form of a pill that stays while something is shared.
    bool isCompact = false;
    // Beyond either the text is cut.
    std::optional<int> maxTextWidth;
    std::optional<int> maxWidth;
    Qt::TextElideMode cut = Qt::ElideMiddle;

    /// Without the capsule around it. The caller owns it.
    QWidget* makeRow() const;
};

} // namespace tolvi
