#pragma once

#include "TolviCore/Touchpad/FocusTracker.h"
#include "TolviPlatform/Focus.h"

/// The focus as the touchpad and the screen stream report it.
namespace tolvi::FocusReader {

std::string identity(const FocusedElement& element);
FocusSnapshot snapshot(Focus& focus);

} // namespace tolvi::FocusReader
