#pragma once

#include "TolviBase/System/Bands.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/YuvImage.h"

#include <climits>

namespace tolvi {

/// Rows of a picture, from `top` up to `bottom`.
struct PictureRows {
    int top = 0;
    int bottom = INT_MAX;
};

/// Brings a captured picture to the size and form that was asked for.
class PictureConverter {
public:
    /// Pictures larger than a full HD screen are converted in bands side by side, on at most `helpers` more threads.
    explicit PictureConverter(int helpers = defaultHelpers());

    using Rows = PictureRows;

    static Image image(ImageView source, int width, int height);
    /// Valid until the next call. Only the `changed` rows of the source are read where the one before was of the same
    /// size, as the rest is as it was.
    YuvView yuv(ImageView source, int width, int height, Rows changed = {});

    static int defaultHelpers();

private:
    /// Made when a picture is first large enough.
    std::unique_ptr<Bands> bands_;
    int helpers_;
    Image scaled_;
    YuvImage picture_;
    std::pair<int, int> sourceSize_; ///< Of the picture before.
};

} // namespace tolvi
