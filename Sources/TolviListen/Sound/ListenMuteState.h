#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviPlatform/SoundOutputs.h"

#include <functional>

namespace tolvi {

/// Mutes the desktop's output while the phone listens, and undoes exactly its own change. A mute is reported before it
/// is made, so that the host can undo it should this process die.
class ListenMuteState {
public:
    struct Report {
        bool on = false;
        std::string device;
        bool was = false; ///< Muted already, before the stream.

        Json toJson() const {
            return Json::object({{"t", "helper.muted"}, {"on", on}, {"device", device}, {"was", was}});
        }
        bool operator==(const Report&) const = default;
    };

    /// `keep` is told what is remembered before the output is muted, and nothing once it is back as it was.
    using Keep = std::function<void(const std::optional<Report>& remembered)>;

    ListenMuteState(SoundOutputs& outputs, std::function<void(const Report&)> report, Keep keep = {})
        : outputs_(outputs), report_(std::move(report)), keep_(std::move(keep)) {}

    // False when the output could not be unmuted. It then still counts as muted, and the next call tries again.
    [[nodiscard]] bool set(bool on);
    [[nodiscard]] bool restore();
    /// Restores, and refuses to mute from now on.
    [[nodiscard]] bool close();

    bool isMuted() const { return saved_.has_value(); }

private:
    void mute();

    SoundOutputs& outputs_;
    std::function<void(const Report&)> report_;
    Keep keep_;
    std::optional<Report> saved_;
    bool isClosed_ = false;
};

} // namespace tolvi
