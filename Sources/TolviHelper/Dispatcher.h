#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Platform.h"

namespace tolvi::Dispatcher {

/// Carries out the verb that is the first word, and gives the exit status.
int run(Arguments words, Platform& platform);

} // namespace tolvi::Dispatcher
