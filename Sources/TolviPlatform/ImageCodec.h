#pragma once

#include "TolviBase/Values/Image.h"

#include <optional>

namespace tolvi {

/// Still pictures, whose alpha is not premultiplied. Any thread may call it.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    /// Averages when it shrinks, so that text stays legible. An empty source or size gives a blank image.
    virtual Image scaled(ImageView image, int width, int height) = 0;

    /// Ignores alpha. `quality` runs from 0 to 1, the best.
    virtual std::optional<Bytes> jpeg(ImageView image, double quality) = 0;
    virtual std::optional<Bytes> png(ImageView image) = 0;
    /// A PNG or JPEG file. Nothing when it is damaged or absurdly large.
    virtual std::optional<Image> decode(ByteView file) = 0;
};

} // namespace tolvi
