#pragma once

#include "TolviCore/Touchpad/Gestures.h"

/// The lines that the host writes to the touchpad. Every value is bounded here.
namespace tolvi::InputMessage {

inline constexpr std::size_t maxLine = 8192;

struct Move {
    int dx = 0; ///< Points.
    int dy = 0;
    bool operator==(const Move&) const = default;
};

struct Scroll {
    int dx = 0; ///< Pixels.
    int dy = 0;
    bool operator==(const Scroll&) const = default;
};

struct Zoom {
    int steps = 0; ///< Positive zooms in.
    bool operator==(const Zoom&) const = default;
};

struct Button {
    bool right = false;
    bool down = false;
    bool operator==(const Button&) const = default;
};

struct Text {
    std::string target; ///< The focus revision that the phone believes it is typing into.
    std::string text;
    bool operator==(const Text&) const = default;
};

struct Key {
    std::string target;
    KeyCode code = 0;
    bool mayMoveFocus = false;
    bool operator==(const Key&) const = default;
};

enum class Request { ping, release, focus };

using Message = std::variant<Move, Scroll, Zoom, Button, Text, Key, Gesture, Request>;

std::optional<Message> decode(std::string_view line);

} // namespace tolvi::InputMessage
