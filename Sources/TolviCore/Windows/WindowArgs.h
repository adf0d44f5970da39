#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviPlatform/Windows.h"

namespace tolvi {

namespace WindowArgs {

inline constexpr int cardMaxWidth = 320;
inline constexpr int previewMaxWidth = 1024;

std::optional<WindowId> windowId(std::optional<std::string_view> word);
std::optional<int> maxWidth(std::optional<std::string_view> word);

/// The most that the JPEG of a thumbnail may take.
std::size_t maxBytes(int width);

/// Fits a box `maxWidth` wide and twice as high, and never enlarges. Zero for an empty source.
Size thumbnailSize(double width, double height, int maxWidth);

} // namespace WindowArgs

/// `<pid> <window>`
struct WindowRequest {
    Pid pid = 0;
    WindowId id = 0;

    static std::optional<WindowRequest> parse(Arguments words);
};

/// `<window> <maxWidth>`
struct ThumbnailRequest {
    WindowId id = 0;
    int maxWidth = 0;

    static std::optional<ThumbnailRequest> parse(Arguments words);
};

} // namespace tolvi
