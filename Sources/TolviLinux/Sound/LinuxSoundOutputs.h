#pragma once

#include "TolviPlatform/SoundOutputs.h"

namespace tolvi {

/// PulseAudio's sinks, through the module that holds its client library.
class LinuxSoundOutputs final : public SoundOutputs {
public:
    std::vector<RawAudioDevice> devices() override;
    std::optional<RawAudioDevice> defaultOutput() override;
    Outcome setDefault(std::string_view uid) override;
    Outcome setMuted(std::string_view uid, bool muted) override;
    Outcome setVolume(std::string_view uid, float volume) override;
};

} // namespace tolvi
