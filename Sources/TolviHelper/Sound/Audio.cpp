#include "TolviHelper/Sound/Audio.h"

#include "TolviCore/Output.h"
#include "TolviCore/Sound/AudioOutputs.h"
#include "TolviHelper/Exit.h"

#include <algorithm>

namespace tolvi::Audio {
namespace {

constexpr std::string_view unknownOutput = "unknown output";

} // namespace

void run(SoundOutputs& sound) {
    const auto device = sound.defaultOutput();
    const auto state = device ? AudioState::of(*device) : std::nullopt;
    Output::print(state ? Json::Array{*state} : Json::Array{});
}

void outputs(SoundOutputs& sound) {
    const auto current = sound.defaultOutput();
    Output::print(AudioOutputs::list(sound.devices(), current ? std::optional(current->deviceID) : std::nullopt));
}

void setOutput(SoundOutputs& sound, std::string_view uid) {
    const auto device = AudioOutputs::target(uid, sound.devices());
    if (!device) leave(Status::unavailable, unknownOutput);
    const auto outcome = sound.setDefault(device->uid.value_or(""));
    if (!outcome) leave(Status::failed, "could not switch output (" + std::to_string(outcome.status) + ")");
    Output::print(Json::Array{Json::object({{"ok", true}})});
}

void restoreMute(SoundOutputs& sound, std::string_view uid, bool muted) {
    const auto isWanted = [&](const RawAudioDevice& device) { return device.uid == uid; };
    if (std::ranges::none_of(sound.devices(), isWanted)) leave(Status::unavailable, unknownOutput);
    if (!sound.setMuted(uid, muted)) leave(Status::failed, "could not set mute");
    Output::print(Json::object({{"ok", true}}));
}

} // namespace tolvi::Audio
