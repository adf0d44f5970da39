#pragma once

#include "TolviCore/System/ControlCommand.h"
#include "TolviHelper/Input/Actions.h"
#include "TolviPlatform/Machine.h"
#include "TolviPlatform/MediaPlayers.h"
#include "TolviPlatform/SoundOutputs.h"

namespace tolvi::System {

struct Ports {
    SoundOutputs& sound;
    MediaPlayers& players;
    Machine& machine;
};

Actions::Outcome perform(const Ports& ports, const ControlCommand& command);

} // namespace tolvi::System
