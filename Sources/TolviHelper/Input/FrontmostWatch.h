#pragma once

#include "TolviPlatform/Apps.h"

namespace tolvi {

/// Prints the front app now and at each activation, until the host has gone or has closed the output.
void watchFrontmost(Apps& apps);

} // namespace tolvi
