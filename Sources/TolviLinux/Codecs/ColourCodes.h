#pragma once

/// How both codecs say what our pictures are: sRGB colours through the BT.601 matrix (ITU-T H.273).
namespace tolvi::ColourCodes {

inline constexpr int primaries = 1;
inline constexpr int transfer = 13;
inline constexpr int matrix = 6;

} // namespace tolvi::ColourCodes
