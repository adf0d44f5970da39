#pragma once

#include "TolviBase/Values/Arguments.h"

#include <optional>

namespace tolvi {

struct ControlCommand {
    enum class Kind {
        volumeSet,
        brightnessSet,
        volumeUp,
        volumeDown,
        muteToggle,
        mediaPlayPause,
        mediaNext,
        mediaPrevious,
        mediaStop,
        lock,
        sleep,
        shutdown,
        restart,
    };

    Kind kind = Kind::volumeSet;
    int percent = 0; ///< Of the two that set a level.

    static std::optional<ControlCommand> parse(Arguments words);

    bool operator==(const ControlCommand&) const = default;
};

} // namespace tolvi
