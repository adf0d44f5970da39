#pragma once

#include "TolviBase/Values/YuvImage.h"

namespace tolvi {

/// Turns a picture upright, mirrors it, and centres it undistorted on a black frame, in video range.
class CameraCompositor {
public:
    CameraCompositor(int outWidth, int outHeight) : outWidth_(outWidth), outHeight_(outHeight) {}

    YuvImage compose(const YuvView& picture, int rotation, bool mirror);

    // These throw `std::invalid_argument` for a frame that is not of the output's size.
    void render(const YuvView& picture, int rotation, bool mirror, YuvImage& frame);
    void renderBlack(YuvImage& frame) const;

private:
    int outWidth_;
    int outHeight_;
    Bytes scaled_; ///< A plane between its scaling and its turn.
};

} // namespace tolvi
