#pragma once

#include "TolviPlatform/SoundOutputs.h"

/// The verbs that read or change a sound output.
namespace tolvi::Audio {

void run(SoundOutputs& sound);
void outputs(SoundOutputs& sound);
void setOutput(SoundOutputs& sound, std::string_view uid);
/// For a host whose sound stream died with the output muted.
void restoreMute(SoundOutputs& sound, std::string_view uid, bool muted);

} // namespace tolvi::Audio
