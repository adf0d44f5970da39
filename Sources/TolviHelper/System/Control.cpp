#include "TolviHelper/System/Control.h"

#include <algorithm>

namespace tolvi::System {
namespace {

using Kind = ControlCommand::Kind;

constexpr float volumeStep = 1.0F / 16;

bool changeSound(SoundOutputs& sound, const ControlCommand& command) {
    const auto output = sound.defaultOutput();
    if (!output || !output->uid) return false;
    if (command.kind == Kind::muteToggle) return output->muted && sound.setMuted(*output->uid, !*output->muted);
    if (!output->volume) return false;
    const float volume = command.kind == Kind::volumeSet ? static_cast<float>(command.percent) / 100
                                                         : *output->volume + (command.kind == Kind::volumeUp ? volumeStep : -volumeStep);
    return static_cast<bool>(sound.setVolume(*output->uid, std::clamp(volume, 0.0F, 1.0F)));
}

bool carryOut(const Ports& ports, const ControlCommand& command) {
    switch (command.kind) {
    case Kind::volumeSet:
    case Kind::volumeUp:
    case Kind::volumeDown:
    case Kind::muteToggle: return changeSound(ports.sound, command);
    case Kind::brightnessSet: return ports.machine.setBrightness(command.percent / 100.0);
    case Kind::lock: return ports.machine.lockScreen();
    case Kind::sleep: return ports.machine.sleep();
    case Kind::shutdown: return ports.machine.shutDown();
    case Kind::restart: return ports.machine.restart();
    case Kind::mediaPlayPause: ports.players.press(MediaPlayers::Key::playPause); break;
    case Kind::mediaNext: ports.players.press(MediaPlayers::Key::next); break;
    case Kind::mediaPrevious: ports.players.press(MediaPlayers::Key::previous); break;
    case Kind::mediaStop: ports.players.press(MediaPlayers::Key::stop); break;
    }
    return true;
}

} // namespace

Actions::Outcome perform(const Ports& ports, const ControlCommand& command) {
    if (!carryOut(ports, command)) return {Status::failed, "control failed"};
    return {};
}

} // namespace tolvi::System
