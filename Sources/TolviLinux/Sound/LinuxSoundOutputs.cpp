#include "TolviLinux/Sound/LinuxSoundOutputs.h"

#include "TolviLinux/Sound/SoundModules.h"

#include <cerrno>

namespace tolvi {
namespace {

constexpr SoundOutputs::Outcome missingModule{SoundOutputs::Outcome::Kind::failed, -ENOENT};

/// A connection for each call: the server may have been restarted since the last, and threads share nothing.
std::unique_ptr<SoundOutputs> connect() {
    std::unique_ptr<SoundOutputs> outputs;
    if (auto* open = Module::entry<decltype(tolviOpenSoundOutputs)>("TolviPulse", "tolviOpenSoundOutputs"))
        open(outputs);
    return outputs;
}

} // namespace

std::vector<RawAudioDevice> LinuxSoundOutputs::devices() {
    const auto server = connect();
    return server ? server->devices() : std::vector<RawAudioDevice>{};
}

std::optional<RawAudioDevice> LinuxSoundOutputs::defaultOutput() {
    const auto server = connect();
    return server ? server->defaultOutput() : std::nullopt;
}

SoundOutputs::Outcome LinuxSoundOutputs::setDefault(std::string_view uid) {
    const auto server = connect();
    return server ? server->setDefault(uid) : missingModule;
}

SoundOutputs::Outcome LinuxSoundOutputs::setMuted(std::string_view uid, bool muted) {
    const auto server = connect();
    return server ? server->setMuted(uid, muted) : missingModule;
}

SoundOutputs::Outcome LinuxSoundOutputs::setVolume(std::string_view uid, float volume) {
    const auto server = connect();
    return server ? server->setVolume(uid, volume) : missingModule;
}

} // namespace tolvi
