#pragma once

#include "TolviPlatform/SoundCodecs.h"

/// Samples as signed 16-bit integers: little-endian, unlike every header field of the stream.
namespace tolvi::ListenPCM {

Bytes encode(std::span<const float> samples);
SoundSamples decode(ByteView data);

} // namespace tolvi::ListenPCM
