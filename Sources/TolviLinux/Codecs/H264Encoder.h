#pragma once

#include "TolviPlatform/VideoCodecs.h"

namespace tolvi {

VideoCodecs::Opened<VideoEncoder> openH264Encoder(const VideoEncoder::Format& format);

} // namespace tolvi
