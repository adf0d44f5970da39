#pragma once

#include "TolviBase/System/Clock.h"

#include <optional>
#include <string>

namespace tolvi {

struct Track {
    bool isPlaying = false;
    std::optional<std::string> app;
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<Seconds> duration;
    std::optional<Seconds> position;
};

/// Speaks for the player that is playing, or else one that is paused.
class MediaPlayers {
public:
    virtual ~MediaPlayers() = default;

    virtual std::optional<Track> nowPlaying() = 0;
    /// A picture file, when the player has it on this machine.
    virtual std::optional<std::string> artwork() = 0;

    enum class Key { playPause, next, previous, stop };
    /// Like the key on a keyboard, it does nothing without a player.
    virtual void press(Key key) = 0;
};

} // namespace tolvi
