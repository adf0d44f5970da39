#pragma once

#include "TolviBase/System/Bands.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/YuvImage.h"

namespace tolvi {

/// Brings a captured picture to the size and form that was asked for.
class PictureConverter {
public:
    /// Pictures larger than a full HD screen are converted in bands side by side, on at most `helpers` more threads.
    explicit PictureConverter(int helpers = defaultHelpers());

    static Image image(ImageView source, int width, int height);
    /// Valid until the next call.
    YuvView yuv(ImageView source, int width, int height);

    static int defaultHelpers();

private:
    /// Made when a picture is first large enough.
    std::unique_ptr<Bands> bands_;
    int helpers_;
    Image scaled_;
    YuvImage picture_;
};

} // namespace tolvi
