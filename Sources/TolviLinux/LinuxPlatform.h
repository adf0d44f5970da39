#pragma once

#include "TolviPlatform/Platform.h"

#include <memory>

namespace tolvi {

/// The ports on Linux with X11. Making them opens no connection.
std::unique_ptr<Platform> makeLinuxPlatform();

} // namespace tolvi
