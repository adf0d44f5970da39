#include "TolviCore/Sound/AudioOutputs.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <set>

namespace tolvi {
namespace {

constexpr std::size_t maxIDBytes = 200;

const char* nameOf(SoundTransport transport) {
    switch (transport) {
    case SoundTransport::builtIn: return "built-in";
    case SoundTransport::bluetooth: return "bluetooth";
    case SoundTransport::airplay: return "airplay";
    case SoundTransport::usb: return "usb";
    case SoundTransport::hdmi: return "hdmi";
    case SoundTransport::displayPort: return "displayport";
    case SoundTransport::thunderbolt: return "thunderbolt";
    case SoundTransport::virtualDevice: return "virtual";
    case SoundTransport::other: break;
    }
    return "other";
}

bool isOffered(const RawAudioDevice& device) {
    return device.uid && device.outputChannels > 0 && !device.hidden;
}

} // namespace

std::optional<AudioState> AudioState::of(const RawAudioDevice& device) {
    if (!device.volume || !std::isfinite(*device.volume)) return std::nullopt;
    const int percent = roundedCast<int>(std::clamp(*device.volume, 0.0F, 1.0F) * 100);
    return AudioState{percent, device.muted.value_or(false), device.name};
}

Json AudioState::toJson() const {
    return Json::object({{"volume", volume}, {"muted", muted}, {"output", output}});
}

Json AudioOutput::toJson() const {
    return Json::object({{"id", id}, {"name", name}, {"transport", transport}, {"isDefault", isDefault}});
}

bool AudioOutputs::isValidID(std::string_view id) {
    return !id.empty() && id.size() <= maxIDBytes && !id.starts_with(' ') && !id.starts_with('-') &&
           std::ranges::all_of(id, [](char c) { return c >= ' ' && c <= '~'; });
}

std::optional<std::string> AudioOutputs::parseSetArgs(Arguments words) {
    if (words.size() != 1 || !isValidID(words[0])) return std::nullopt;
    return words[0];
}

std::vector<AudioOutput> AudioOutputs::list(const std::vector<RawAudioDevice>& devices,
                                            std::optional<std::uint32_t> defaultID) {
    std::vector<AudioOutput> outputs;
    std::set<std::string> taken;
    for (const RawAudioDevice& device : devices) {
        const std::string id = Text::trimmed(device.uid.value_or(""));
        const std::string name = Text::trimmed(device.name.value_or(""));
        if (!isOffered(device) || !isValidID(id) || name.empty() || !taken.insert(id).second) continue;
        outputs.push_back({id, name, nameOf(device.transport), defaultID == device.deviceID});
    }
    std::ranges::stable_sort(outputs, [](const AudioOutput& a, const AudioOutput& b) {
        return a.isDefault != b.isDefault ? a.isDefault
                                          : Text::compareForDisplay(a.name, b.name, Text::Digits::asNumbers) < 0;
    });
    return outputs;
}

std::optional<RawAudioDevice> AudioOutputs::target(std::string_view uid, const std::vector<RawAudioDevice>& devices) {
    for (const RawAudioDevice& device : devices) {
        if (isOffered(device) && Text::trimmed(*device.uid) == uid) return device;
    }
    return std::nullopt;
}

} // namespace tolvi
