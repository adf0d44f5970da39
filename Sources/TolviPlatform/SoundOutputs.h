#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvi {

enum class SoundTransport { builtIn, bluetooth, airplay, usb, hdmi, displayPort, thunderbolt, virtualDevice, other };

struct RawAudioDevice {
    std::uint32_t deviceID = 0;
    std::optional<std::string> uid; ///< Unlike `deviceID`, it outlasts a restart.
    std::optional<std::string> name;
    SoundTransport transport = SoundTransport::other;
    int outputChannels = 0;
    bool hidden = false;
    std::optional<float> volume; ///< 1 is full volume. Nothing, like `muted`, for a device without that control.
    std::optional<bool> muted;
};

/// The desktop's sound outputs. With no sound server there are none. Any thread may call it.
class SoundOutputs {
public:
    struct Outcome {
        enum class Kind { done, noSuchDevice, failed };

        Kind kind = Kind::done;
        int status = 0; ///< The sound server's number for what went wrong.

        explicit operator bool() const { return kind == Kind::done; }
    };

    virtual ~SoundOutputs() = default;

    virtual std::vector<RawAudioDevice> devices() = 0;
    virtual std::optional<RawAudioDevice> defaultOutput() = 0;

    // A server that cannot be asked is `failed`: its devices may well come back as they were.
    [[nodiscard]] virtual Outcome setDefault(std::string_view uid) = 0;
    [[nodiscard]] virtual Outcome setMuted(std::string_view uid, bool muted) = 0;
    /// From 0 to 1. The balance stays.
    [[nodiscard]] virtual Outcome setVolume(std::string_view uid, float volume) = 0;
};

} // namespace tolvi
