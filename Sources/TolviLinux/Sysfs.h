#pragma once

#include "TolviBase/System/Environment.h"

#include <vector>

namespace tolvi::Sysfs {

/// The folder of each device of a class such as "power_supply", sorted.
std::vector<Path> devices(std::string_view deviceClass);

/// Empty when it cannot be read.
std::string text(const Path& attribute);
std::optional<std::int64_t> number(const Path& attribute);

} // namespace tolvi::Sysfs
