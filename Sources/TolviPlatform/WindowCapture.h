#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

/// Still pictures of single windows.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;

    /// The screen-recording permission.
    virtual bool isAllowed() = 0;

    /// A window that has not drawn yet can hold what the screen showed before it. `redrawn` rules that out, at the
    /// price of a blink that the user may see.
    enum class Pixels { asShown, redrawn };

    /// The window alone, with its title bar, whatever covers it. Nothing when it is not on screen.
    virtual std::optional<Image> still(WindowId window, Pixels pixels) = 0;
};

} // namespace tolvi
