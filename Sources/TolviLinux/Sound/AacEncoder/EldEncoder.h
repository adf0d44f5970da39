#pragma once

#include "TolviLinux/Sound/AacEncoder/EldTransform.h"
#include "TolviPlatform/SoundCodecs.h"

namespace tolvi {

/// A small AAC-ELD encoder for 480 samples at 48 kHz. It has no model of hearing: a frame has one quantiser step, the
/// finest whose packet fits the bit rate. Sound comes out of a decoder 360 samples late.
class EldEncoder final : public AacEncoder {
public:
    explicit EldEncoder(const Format& format);

    Bytes cookie() const override;
    std::vector<Bytes> encode(std::span<const float> frame) override;

private:
    std::size_t packetBytes_;
    std::vector<EldTransform> channels_;
};

} // namespace tolvi
