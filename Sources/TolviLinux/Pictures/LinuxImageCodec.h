#pragma once

#include "TolviPlatform/ImageCodec.h"

namespace tolvi {

class LinuxImageCodec final : public ImageCodec {
public:
    Image scaled(ImageView image, int width, int height) override;
    std::optional<Bytes> jpeg(ImageView image, double quality) override;
    std::optional<Bytes> png(ImageView image) override;
    std::optional<Image> decode(ByteView file) override;
};

} // namespace tolvi
