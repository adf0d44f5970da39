#pragma once

#include "TolviPlatform/Windows.h"

#include <span>

namespace tolvi {

/// The window that a request names, as far as the window list knows it.
struct WindowTarget {
    WindowId id = 0;
    std::optional<std::string> title;
    std::optional<Rect> bounds; ///< Nothing when the list lacks the number.
    bool onScreen = false;
};

/// Joins the window list, which has the numbers, to an app's own windows, which can be acted on. Results are indices.
namespace WindowMatcher {

/// Of `WindowBounds::distance`.
inline constexpr double tolerance = 24;

/// By number, else by title and bounds, else by bounds alone.
std::optional<std::size_t> match(WindowId id, const std::optional<std::string>& title, const Rect& bounds,
                                 std::span<const WindowFacts> facts);
/// Like `match`, and it finds a minimized window too, whose bounds may say nothing.
std::optional<std::size_t> resolve(const WindowTarget& target, std::span<const WindowFacts> facts);

/// The frontmost app's topmost window, among rows from front to back.
std::optional<std::size_t> frontIndex(std::span<const WindowRow> rows, std::optional<Pid> frontmostPid);

} // namespace WindowMatcher
} // namespace tolvi
