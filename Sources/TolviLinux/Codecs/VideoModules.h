#pragma once

#include "TolviLinux/Module.h"
#include "TolviPlatform/VideoCodecs.h"

// The entry points of the video modules.

TOLVI_MODULE_ENTRY void TolviOpenHevcEncoder(const tolvi::VideoEncoder::Format& format,
                                             tolvi::VideoCodecs::Opened<tolvi::VideoEncoder>& result);

TOLVI_MODULE_ENTRY void TolviOpenVideoDecoder(tolvi::VideoCodec codec, const std::vector<tolvi::Bytes>& parameterSets,
                                              tolvi::VideoCodecs::Opened<tolvi::VideoDecoder>& result);
