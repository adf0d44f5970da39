#pragma once

#include "TolviBase/Values/Numbers.h"
#include "TolviPlatform/VideoCodecs.h"

#include <algorithm>

namespace tolvi {

/// A rate in the terms of x264 and x265: constant quality, held down by a buffer that refills at a fixed rate.
struct RateControl {
    /// The first is sharp enough for text in motion. The second loses next to nothing.
    static constexpr float movingQuality = 22;
    static constexpr float stillQuality = 8;

    float quality = 0; ///< The constant rate factor: lower is sharper.
    int refillKbps = 0;
    int bufferKbits = 0;

    /// The encoder refills for each frame, at the frame rate that it was opened with, and cannot be told another.
    static RateControl of(const VideoEncoder::Rate& rate, int openedFps, bool isStill) {
        const double kbps = static_cast<double>(rate.bitrate) / 1000;
        const double limitKbits = static_cast<double>(rate.limitBytes) * 8 / 1000;
        // A window can spend a full buffer and its refill. After a pause, one frame is alone in its window.
        const double buffer = isStill ? limitKbits : limitKbits - kbps * rate.windowSeconds;
        return {isStill ? stillQuality : movingQuality, clampedCast<int>(kbps * openedFps / rate.fps),
                clampedCast<int>(std::max(buffer, std::ceil(kbps / rate.fps) + 1))};
    }

    bool operator==(const RateControl&) const = default;
};

} // namespace tolvi
