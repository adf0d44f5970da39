#pragma once

#include "TolviLinux/Module.h"
#include "TolviPlatform/SoundOutputs.h"

#include <memory>

// The entry points of the sound modules.

TOLVI_MODULE_ENTRY void tolviOpenSoundOutputs(std::unique_ptr<tolvi::SoundOutputs>& outputs);
