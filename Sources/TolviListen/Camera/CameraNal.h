#pragma once

#include "TolviPlatform/VideoCodecs.h"

/// H.264 access units in which each NAL unit follows its length in four bytes.
namespace tolvi::CameraNal {

inline constexpr int sps = 7;
inline constexpr int pps = 8;
inline constexpr int delimiter = 9;

/// -1 for an empty unit.
int type(ByteView unit);
/// Views into `avcc`. Nothing for an empty unit or a cut one.
std::optional<NalUnitViews> splitAvcc(ByteView avcc);
Bytes toAvcc(const NalUnitViews& units);
/// Without parameter sets and delimiters. Nothing when that leaves nothing.
std::optional<Bytes> stripParameterSets(ByteView avcc);

} // namespace tolvi::CameraNal
