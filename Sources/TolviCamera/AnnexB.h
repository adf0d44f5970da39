#pragma once

#include "TolviPlatform/VideoCodecs.h"

/// H.264 access units in which a start code comes before each NAL unit. Malformed input only gives fewer units.
namespace tolvi::AnnexB {

struct ParameterSets {
    NalUnitViews sps;
    NalUnitViews pps;
};

/// Views into `accessUnit`, without trailing zero bytes.
NalUnitViews nalUnits(ByteView accessUnit);
/// 0 for an empty unit.
std::uint8_t type(ByteView unit);
ParameterSets parameterSets(const NalUnitViews& units);
/// All but parameter sets, delimiters and supplemental information.
NalUnitViews pictureUnits(NalUnitViews units);
/// The `pictureUnits`, each after its length in four bytes.
Bytes avcc(const NalUnitViews& units);

} // namespace tolvi::AnnexB
