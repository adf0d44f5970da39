#pragma once

#include "TolviPlatform/VideoCodecs.h"

namespace tolvi {

/// x264, x265 and libavcodec. The last two are slow to load, and live in modules.
class SoftwareCodecs final : public VideoCodecs {
public:
    bool hasHardwareEncoder(VideoCodec) override { return false; }
    Opened<VideoEncoder> openEncoder(const VideoEncoder::Format& format) override;
    Opened<VideoDecoder> openDecoder(VideoCodec codec, const std::vector<Bytes>& parameterSets) override;
};

} // namespace tolvi
