#include "TolviListen/Camera/CameraNal.h"

#include "TolviScreen/Protocol/VideoFrame.h"

namespace tolvi::CameraNal {

int type(ByteView unit) {
    return unit.empty() ? -1 : NALUnits::type(unit, VideoCodec::h264);
}

std::optional<NalUnitViews> splitAvcc(ByteView avcc) {
    return NALUnits::split(avcc);
}

Bytes toAvcc(const NalUnitViews& units) {
    return NALUnits::join(units);
}

std::optional<Bytes> stripParameterSets(ByteView avcc) {
    NalUnitViews units = splitAvcc(avcc).value_or(NalUnitViews{});
    std::erase_if(units, [](ByteView unit) { return type(unit) >= sps && type(unit) <= delimiter; });
    if (units.empty()) return std::nullopt;
    return toAvcc(units);
}

} // namespace tolvi::CameraNal
