#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"
#include "TolviPlatform/SoundOutputs.h"

namespace tolvi {

struct AudioState {
    int volume = 0; ///< Percent.
    bool muted = false;
    std::optional<std::string> output;

    /// Nothing when the device has no volume to read.
    static std::optional<AudioState> of(const RawAudioDevice& device);
    Json toJson() const;
};

/// An output that the user could pick.
struct AudioOutput {
    std::string id;
    std::string name;
    std::string transport;
    bool isDefault = false;

    Json toJson() const;
};

namespace AudioOutputs {

bool isValidID(std::string_view id);
std::optional<std::string> parseSetArgs(Arguments words);

/// The default first, then by name.
std::vector<AudioOutput> list(const std::vector<RawAudioDevice>& devices, std::optional<std::uint32_t> defaultID);
std::optional<RawAudioDevice> target(std::string_view uid, const std::vector<RawAudioDevice>& devices);

} // namespace AudioOutputs
} // namespace tolvi
