#pragma once

#include "TolviLinux/Sound/AacEncoder/EldEncoder.h"
#include "TolviLinux/Sound/SoundModules.h"

#include <cerrno>

namespace tolvi {

/// libavcodec decodes AAC-ELD but cannot encode it.
class LinuxSoundCodecs final : public SoundCodecs {
public:
    std::unique_ptr<AacEncoder> openEncoder(const AacEncoder::Format& format) override {
        return std::make_unique<EldEncoder>(format);
    }

    std::unique_ptr<AacDecoder> openDecoder(ByteView audioSpecificConfig, int channels) override {
        auto* open = Module::entry<decltype(tolviOpenAacDecoder)>("TolviAacDecoder", "tolviOpenAacDecoder");
        if (!open) throw SoundCodecError(-ENOENT);
        std::unique_ptr<AacDecoder> decoder;
        open(audioSpecificConfig, channels, decoder);
        return decoder;
    }
};

} // namespace tolvi
