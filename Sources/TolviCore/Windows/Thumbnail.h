#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/Json.h"

#include <functional>

namespace tolvi {

struct ThumbnailRecord {
    Bytes jpeg;
    int width = 0;
    int height = 0;

    Json toJson() const;
};

/// Tells a capture that came back without content. Both tests sample a bounded grid and skip transparent pixels.
namespace ThumbnailCheck {

/// Of one colour component.
inline constexpr int tolerance = 3;
/// A mean luma below this is dark.
inline constexpr double darkBody = 56;
inline constexpr double titleBandPoints = 40;

/// One flat colour.
bool isBlank(ImageView image);
/// The rows of an image that the window's title bar may cover.
int titleRows(int height, double frameHeight);
/// Flat and dark below the title bar, as a window that has not drawn is. An empty white page is content.
bool isBlankBody(ImageView image, int titleRows);

} // namespace ThumbnailCheck

/// Lets one thumbnail be captured at a time, across processes.
namespace CaptureGate {

inline constexpr Seconds lockWait = 4s;
/// For a whole capture, with its wait.
inline constexpr Seconds deadline = 7s;

Path lockPath(const Path& folder);

/// Tries at once, and then after each `poll` until `wait` is over.
[[nodiscard]] bool acquire(Seconds wait, Seconds poll, const std::function<bool()>& tryLock,
                           const std::function<Seconds()>& now = Clock::uptime,
                           const std::function<void(Seconds)>& sleep = sleepFor);

} // namespace CaptureGate
} // namespace tolvi
