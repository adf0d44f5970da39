#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviPlatform/Windows.h"

#include <optional>
#include <span>
#include <string>

namespace tolvi {

/// A window as a browser of the Chromium family tells it over the accessibility bus: named after the window's title,
/// with a word in brackets at the end of a private one, in the browser's language.
struct BrowserFrame {
    std::string service;
    std::string path;
    std::string name;
    std::optional<Rect> extents; ///< In the root window's coordinates.
};

/// Which frame is an X window's, and what it says. A verdict of "not private" is given only when no other window of
/// the browser could own the frame.
namespace BrowserFrames {

struct Window {
    std::string_view title;
    Rect client; ///< Without the window manager's frame.
    /// Where the browser's other X windows of this title lie.
    std::span<const Rect> others = {};
};

/// The name is the title with the browser's private marker, in any language it ships in.
bool isMarkedPrivate(std::string_view title, std::string_view name);
/// Nothing when no frame is surely the window's: none has its title and place, or more than one, or another window
/// with its title has no frame of its own in its place yet. A browser moves its frames a moment after its windows, so a
/// frame may lie where another window was.
std::optional<BrowserFrame> frameOf(const Window& window, std::span<const BrowserFrame> frames);
/// Not known when the frame's name is neither the title nor the title marked private.
Verdict verdictOf(std::string_view title, const BrowserFrame& frame);

/// Firefox names a new window after itself alone before it adds the words that say whether it is private.
bool isFirefoxTitleSettled(std::optional<std::string_view> title);

} // namespace BrowserFrames
} // namespace tolvi
