#pragma once

#include "TolviBase/Values/YuvImage.h"
#include "TolviScreen/Stream/StreamGeometry.h"

namespace tolvi {

/// A test picture that differs from frame to frame: scrolling colour bars, a sweeping stripe, and the frame's number.
class SyntheticSource {
public:
    /// The sides are rounded down to even.
    explicit SyntheticSource(PixelSize size);

    static void draw(YuvImage& picture, std::uint32_t frame);

    /// Draws over the picture before.
    YuvView next();
    YuvView picture() const { return picture_.view(); }
    std::uint32_t frameNumber() const { return frameNumber_; }

private:
    YuvImage picture_;
    std::uint32_t frameNumber_ = 0;
};

} // namespace tolvi
