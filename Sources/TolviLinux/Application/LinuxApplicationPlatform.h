#pragma once

#include "TolviPlatform/Application/ApplicationPlatform.h"

#include <memory>
#include <optional>
#include <string>

namespace tolvi {

/// Why the application cannot start here, in one line, or nothing. It needs an X display, which Qt would otherwise
/// abort for.
std::optional<std::string> missingDisplay();

/// Qt's application object must exist.
std::unique_ptr<ApplicationPlatform> makeLinuxApplicationPlatform();

} // namespace tolvi
