#pragma once

#include "TolviBase/Values/Bytes.h"

#include <array>

namespace tolvi {

/// Mono samples of 16 bits, little-endian.
namespace MicPCM {
Bytes encode(std::span<const std::int16_t> samples);
/// A last odd byte is ignored.
std::vector<std::int16_t> decode(ByteView data);
/// From 0 to 1.
float peak(std::span<const std::int16_t> samples);
} // namespace MicPCM

/// G.711 µ-law, a byte for each 16-bit sample.
namespace MicMulaw {
extern const std::array<std::int16_t, 256> table;

std::uint8_t encode(std::int16_t sample);
Bytes encode(std::span<const std::int16_t> samples);
std::vector<std::int16_t> decode(ByteView data);
} // namespace MicMulaw

} // namespace tolvi
