#pragma once

#include "TolviPlatform/DesktopPreferences.h"

namespace tolvi {

/// Dark mode and reduced motion come from the settings portal, the screen reader from the accessibility bus, and
/// keyboard navigation is the X server's mouse keys.
std::unique_ptr<DesktopPreferences> makeLinuxPreferences();

} // namespace tolvi
