#include "TolviCore/System/ControlCommand.h"

#include "TolviBase/Values/Numbers.h"

#include <algorithm>

namespace tolvi {
namespace {

using enum ControlCommand::Kind;

struct Row {
    std::string_view word;
    ControlCommand::Kind kind;
};

constexpr Row commands[] = {
    {"volume-set", volumeSet},
    {"brightness-set", brightnessSet},
    {"volume-up", volumeUp},
    {"volume-down", volumeDown},
    {"mute-toggle", muteToggle},
    {"media-play-pause", mediaPlayPause},
    {"media-next", mediaNext},
    {"media-previous", mediaPrevious},
    {"media-stop", mediaStop},
    {"lock", lock},
    {"sleep", sleep},
    {"shutdown", shutdown},
    {"restart", restart},
};

} // namespace

std::optional<ControlCommand> ControlCommand::parse(Arguments words) {
    if (words.empty()) return std::nullopt;
    const auto* row = std::ranges::find(commands, words[0], &Row::word);
    if (row == std::end(commands)) return std::nullopt;

    const bool setsLevel = row->kind == Kind::volumeSet || row->kind == Kind::brightnessSet;
    if (words.size() != (setsLevel ? 2 : 1)) return std::nullopt;
    const int percent = setsLevel ? parseInteger<int>(words[1]).value_or(-1) : 0;
    if (percent < 0 || percent > 100) return std::nullopt;
    return ControlCommand{row->kind, percent};
}

} // namespace tolvi
