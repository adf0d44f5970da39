#pragma once

#include "TolviLinux/Sound/SoundModules.h"

namespace tolvi {

class LinuxSoundCapture final : public SoundCapture {
public:
    Subscription start(Listener listener) override {
        auto* begin = Module::entry<decltype(tolviStartSoundCapture)>("TolviPulse", "tolviStartSoundCapture");
        if (!begin) throw Error("the sound client cannot be loaded", false);
        Subscription capture;
        begin(listener, capture);
        return capture;
    }
};

} // namespace tolvi
