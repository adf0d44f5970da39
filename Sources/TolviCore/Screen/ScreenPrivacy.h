#pragma once

#include "TolviPlatform/Windows.h"

#include <set>
#include <span>

/// Which windows the phone may neither see nor reach. Rows come front to back.
namespace tolvi::ScreenPrivacy {

/// Also the filter to give every capture.
bool isPrivate(const WindowRow& row);
std::set<WindowId> privateIDs(std::span<const WindowRow> rows);
/// Without those that no capture can show anyway.
std::set<WindowId> capturablePrivateIDs(std::span<const WindowRow> rows);

bool authPromptOnScreen(std::span<const WindowRow> rows);
/// Whether the front window under a point is private, looking through windows that the phone cannot see.
bool protectedAt(Point point, std::span<const WindowRow> rows);

} // namespace tolvi::ScreenPrivacy
