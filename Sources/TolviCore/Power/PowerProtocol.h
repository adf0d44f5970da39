#pragma once

#include "TolviBase/Values/Json.h"

/// The lines on the power daemon's socket: each call gets one reply. The host writes the same calls to `keep-awake`.
namespace tolvi::PowerProtocol {

inline constexpr std::size_t maxLine = 256;

/// {"type": "hold", "floor": 20}, {"type": "heartbeat"} or {"type": "release"}
struct Call {
    enum class Kind { hold, heartbeat, release };

    Kind kind = Kind::hold;
    std::int64_t floor = 0; ///< The battery percentage below which a hold ends.

    static std::optional<Call> parse(std::string_view line);
    Json toJson() const;
};

/// {"ok": false, "reason": "busy"}
struct Reply {
    bool ok = false;
    std::string reason; ///< Why a hold was refused.

    static std::optional<Reply> parse(std::string_view line);
    Json toJson() const;

    bool operator==(const Reply&) const = default;
};

} // namespace tolvi::PowerProtocol
