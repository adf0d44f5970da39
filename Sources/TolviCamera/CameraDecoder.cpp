#include "TolviCamera/CameraDecoder.h"

#include "TolviCamera/AnnexB.h"

namespace tolvi {

CameraDecoder::Outcome CameraDecoder::decode(ByteView annexB, bool isKeyframe) {
    const NalUnitViews units = AnnexB::nalUnits(annexB);
    if (const auto found = AnnexB::parameterSets(units); !found.sps.empty() && !found.pps.empty()) {
        std::vector<Bytes> sets{toBytes(found.sps.front()), toBytes(found.pps.front())};
        if (sets != sets_ && !makeSession(std::move(sets))) return {Result::failed};
    }
    if (!session_ || !(synced_ || isKeyframe)) return {Result::waiting};

    const VideoDecoder::Result decoded = session_->decode(AnnexB::pictureUnits(units));
    const auto* picture = std::get_if<YuvView>(&decoded);
    synced_ = picture != nullptr;
    return picture ? Outcome{Result::decoded, *picture} : Outcome{Result::failed};
}

void CameraDecoder::invalidate() {
    session_.reset();
    sets_.clear();
    synced_ = false;
}

bool CameraDecoder::makeSession(std::vector<Bytes> sets) {
    invalidate();
    auto opened = codecs_.openDecoder(VideoCodec::h264, sets);
    auto* session = std::get_if<std::unique_ptr<VideoDecoder>>(&opened);
    if (!session) return false;
    session_ = std::move(*session);
    sets_ = std::move(sets);
    return true;
}

} // namespace tolvi
