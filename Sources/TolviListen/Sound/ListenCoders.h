#pragma once

#include "TolviListen/Protocol/ListenAudio.h"
#include "TolviListen/Protocol/ListenConfig.h"
#include "TolviPlatform/SoundCodecs.h"

// Both throw `SoundCodecError` when the codec fails, and `ListenBadInput` for what does not fit the configuration.

namespace tolvi {

struct ListenBadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ListenEncoder {
public:
    ListenEncoder(SoundCodecs& codecs, const ListenConfig& wanted);

    /// Its bit rate and frame size may differ from what was wanted.
    const ListenConfig& config() const { return config_; }
    /// The data of each record that is complete; the rest waits for the next call.
    std::vector<Bytes> encode(std::span<const float> samples);

private:
    void openAac(SoundCodecs& codecs, std::int64_t bitrate);

    ListenConfig config_;
    std::unique_ptr<AacEncoder> aac_;
    SoundSamples pending_;
};

class ListenDecoder {
public:
    ListenDecoder(SoundCodecs& codecs, ListenConfig config);

    SoundSamples decode(const ListenAudio& audio);
    void reset();

private:
    ListenConfig config_;
    std::unique_ptr<AacDecoder> aac_;
};

} // namespace tolvi
