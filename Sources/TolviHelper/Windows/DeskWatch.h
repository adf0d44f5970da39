#pragma once

#include "TolviPlatform/Pointer.h"
#include "TolviPlatform/Windows.h"

namespace tolvi::DeskWatch {

/// Prints the pointer, its buttons and the front window whenever they change, until standard input ends; with `once`,
/// a single line.
void run(Windows& windows, Apps& apps, Pointer& pointer, bool once);

} // namespace tolvi::DeskWatch
