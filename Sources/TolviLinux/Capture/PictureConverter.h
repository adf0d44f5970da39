#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/YuvImage.h"

namespace tolvi {

/// Brings a captured picture to the size and form that was asked for.
class PictureConverter {
public:
    static Image image(ImageView source, int width, int height);
    /// Valid until the next call.
    YuvView yuv(ImageView source, int width, int height);

private:
    Image scaled_;
    YuvImage picture_;
};

} // namespace tolvi
