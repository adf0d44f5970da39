#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"
#include "TolviPlatform/GlobalHotkeys.h"

namespace tolvi {

/// A hot key of the window layout.
struct MosaicHotkey {
    enum Modifier : std::uint32_t { cmd = 256, shift = 512, alt = 2048, ctrl = 4096 };

    std::string id;
    KeyCode keyCode = 0;
    std::uint32_t modifiers = 0;

    /// As "grid=ctrl+alt+g". It takes two modifiers or more, so that no ordinary shortcut is stolen.
    static std::optional<MosaicHotkey> parse(std::string_view word);
    /// Drops what does not parse, and what repeats an earlier id or chord.
    static std::vector<MosaicHotkey> parseAll(Arguments words);

    GlobalHotkeys::Chord chord() const;

    bool operator==(const MosaicHotkey&) const = default;
};

/// One line of `mosaic-watch`.
struct MosaicEvent {
    std::string type;
    std::optional<std::string> id;
    std::optional<bool> on;

    Json toJson() const;
};

} // namespace tolvi
