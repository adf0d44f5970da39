#pragma once

#include "TolviPlatform/Windows.h"

namespace tolvi::WindowFilter {

inline constexpr double minimumSide = 60;

/// Whether the window is worth listing: a sizeable, visible window of an ordinary app that is not ours.
bool keep(const WindowRow& row, Pid ownPid, std::optional<std::string_view> bundleId, bool isRegularApp);

} // namespace tolvi::WindowFilter
