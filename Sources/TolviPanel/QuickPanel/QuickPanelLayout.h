#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"

#include <optional>
#include <span>

class QWidget;

namespace tolvi::QuickPanelLayout {

inline constexpr int width = 340;
inline constexpr double maxHeight = 560;
inline constexpr double screenMargin = 48;
inline constexpr Seconds pairRevealSeconds = 120s;

/// For a screen with that much room between its bars.
double heightLimit(std::optional<double> visibleHeight);
/// The first screen when none holds the point.
std::optional<std::size_t> screenIndex(Point point, std::span<const Rect> frames);
Rect frameInWindow(const QWidget& control);

} // namespace tolvi::QuickPanelLayout
