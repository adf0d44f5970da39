#pragma once

#include "TolviBase/System/Subscription.h"

#include <functional>

namespace tolvi {

/// How the user wants programs to look and behave. A preference that the desktop does not state is off.
class DesktopPreferences {
public:
    virtual ~DesktopPreferences() = default;

    // These two are cheap enough to ask on every frame.
    virtual bool prefersDark() = 0;
    virtual bool reducesMotion() = 0;
    /// Calls back when either may have changed. The subscription must end before this object does.
    [[nodiscard]] virtual Subscription watch(std::function<void()> changed) = 0;

    virtual bool usesScreenReader() = 0;
    /// The user has set the desktop up to be worked without a pointing device.
    virtual bool navigatesByKeyboard() = 0;
};

} // namespace tolvi
