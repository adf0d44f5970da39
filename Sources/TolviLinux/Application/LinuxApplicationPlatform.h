#pragma once

#include "TolviPlatform/Application/ApplicationPlatform.h"

#include <memory>

namespace tolvi {

/// Qt's application object must exist.
std::unique_ptr<ApplicationPlatform> makeLinuxApplicationPlatform();

} // namespace tolvi
