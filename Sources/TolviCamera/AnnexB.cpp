#include "TolviCamera/AnnexB.h"

#include "TolviScreen/Protocol/VideoFrame.h"

namespace tolvi::AnnexB {
namespace {

constexpr std::string_view startCode{"\0\0\1", 3};

enum UnitType : std::uint8_t { supplementalInformation = 6, sequenceSet = 7, pictureSet = 8, delimiter = 9 };

} // namespace

NalUnitViews nalUnits(ByteView accessUnit) {
    const std::string_view bytes = asText(accessUnit);
    NalUnitViews units;
    for (std::size_t code = bytes.find(startCode); code != std::string_view::npos;) {
        const std::size_t start = code + startCode.size();
        code = bytes.find(startCode, start);
        std::string_view unit = bytes.substr(start, code - start);
        while (unit.ends_with('\0')) unit.remove_suffix(1);
        if (!unit.empty()) units.push_back(asBytes(unit));
    }
    return units;
}

std::uint8_t type(ByteView unit) {
    return NALUnits::type(unit, VideoCodec::h264);
}

ParameterSets parameterSets(const NalUnitViews& units) {
    ParameterSets sets;
    for (const ByteView unit : units) {
        if (type(unit) == sequenceSet) sets.sps.push_back(unit);
        if (type(unit) == pictureSet) sets.pps.push_back(unit);
    }
    return sets;
}

NalUnitViews pictureUnits(NalUnitViews units) {
    std::erase_if(units,
                  [](ByteView unit) { return type(unit) >= supplementalInformation && type(unit) <= delimiter; });
    return units;
}

Bytes avcc(const NalUnitViews& units) {
    return NALUnits::join(pictureUnits(units));
}

} // namespace tolvi::AnnexB
