#pragma once

#include "TolviCore/System/ControlCommand.h"

#include <array>
#include <cstdint>
#include <string_view>

/// The lines between the host and the input daemon: {"id": 7, "argv": ["ping"]} is answered {"code": 0, "id": 7}.
namespace tolvi::InputDaemonWire {

inline constexpr int protocolVersion = 1;
inline constexpr std::size_t maxLine = 65536;
inline constexpr std::array<std::string_view, 8> verbs{"hotkey",      "key-down", "key-up",      "type-text",
                                                       "mouse-click", "control",  "release-all", "ping"};

struct Request {
    std::int64_t id = 0;
    std::optional<Words> argv; ///< Absent when the line is wrong in anything but its id.

    bool operator==(const Request&) const = default;
};

/// Nothing for a line without a usable id, which goes unanswered.
std::optional<Request> parse(std::string_view line);

std::string ready();
std::string response(std::int64_t id, int code, std::optional<std::string_view> error);

/// Locking and the power commands need a process of their own.
bool serves(const ControlCommand& command);

/// The key names of a "release-all" request, less the words that name no key.
std::optional<Words> releaseKeys(Arguments argv);

} // namespace tolvi::InputDaemonWire
