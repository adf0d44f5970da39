#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Image.h"

namespace tolvi::Icons {

/// A square picture of `side` pixels, from a path or from a name in the installed icon themes.
std::optional<Image> load(const std::string& name, int side);

/// For an app that has no icon of its own.
Image generic(int side);

} // namespace tolvi::Icons
