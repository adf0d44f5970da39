#pragma once

#include "TolviLinux/Module.h"
#include "TolviPlatform/SoundCapture.h"
#include "TolviPlatform/SoundCodecs.h"
#include "TolviPlatform/SoundOutputs.h"

#include <memory>

// The entry points of the sound modules. They throw what their ports throw.

TOLVI_MODULE_ENTRY void tolviOpenSoundOutputs(std::unique_ptr<tolvi::SoundOutputs>& outputs);
TOLVI_MODULE_ENTRY void tolviStartSoundCapture(const tolvi::SoundCapture::Listener& listener,
                                               tolvi::Subscription& capture);
TOLVI_MODULE_ENTRY void tolviOpenAacDecoder(tolvi::ByteView config, int channels,
                                            std::unique_ptr<tolvi::AacDecoder>& decoder);
