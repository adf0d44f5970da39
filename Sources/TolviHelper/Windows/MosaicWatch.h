#pragma once

#include "TolviCore/Windows/Mosaic.h"
#include "TolviPlatform/Platform.h"

namespace tolvi::MosaicWatch {

/// Prints changes of the window layout and presses of the hot keys, until the parent process goes away.
void run(Platform& platform, const std::vector<MosaicHotkey>& hotkeys);

} // namespace tolvi::MosaicWatch
