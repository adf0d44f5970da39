#pragma once

#include "TolviBase/Values/Bytes.h"

#include <memory>

namespace tolvi {

/// Interleaved, from -1 to 1.
using SoundSamples = std::vector<float>;

struct SoundCodecError : std::runtime_error {
    explicit SoundCodecError(int status) : std::runtime_error("converter " + std::to_string(status)) {}
};

class AacEncoder {
public:
    struct Format {
        int channels = 0;
        int sampleRate = 0;
        int frameSamples = 0;
        int bitrate = 0;
    };

    virtual ~AacEncoder() = default;
    /// The AudioSpecificConfig, bare or inside an ES descriptor.
    virtual Bytes cookie() const = 0;
    /// Takes exactly one frame, and gives the access units that are ready.
    virtual std::vector<Bytes> encode(std::span<const float> frame) = 0;
};

class AacDecoder {
public:
    virtual ~AacDecoder() = default;
    virtual SoundSamples decode(ByteView accessUnit) = 0;
    /// Forgets the sound before a gap.
    virtual void reset() = 0;
};

/// AAC-ELD. Every failure, here and in what it opens, throws `SoundCodecError`.
class SoundCodecs {
public:
    virtual ~SoundCodecs() = default;
    virtual std::unique_ptr<AacEncoder> openEncoder(const AacEncoder::Format& format) = 0;
    virtual std::unique_ptr<AacDecoder> openDecoder(ByteView audioSpecificConfig, int channels) = 0;
};

} // namespace tolvi
