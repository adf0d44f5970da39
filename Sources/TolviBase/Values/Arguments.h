#pragma once

#include <span>
#include <string>
#include <vector>

namespace tolvi {

/// A command line, or a piece of one.
using Words = std::vector<std::string>;
using Arguments = std::span<const std::string>;

} // namespace tolvi
