#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Json.h"

namespace tolvi {

/// What the host needs to judge whether someone is at the desk.
struct GazeIdle {
    static constexpr double ceiling = 86400;

    double key = ceiling; ///< Seconds since the last keyboard input.
    double pointer = ceiling;
    bool locked = false;
    bool asleep = false;

    /// Whole milliseconds up to the ceiling, which also stands for an age that makes no sense.
    static double clean(double seconds);

    /// Needs all four keys.
    static std::optional<GazeIdle> fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const GazeIdle&) const = default;
};

struct PointerTarget {
    static constexpr int limit = 100000;

    int x = 0;
    int y = 0;

    static std::optional<PointerTarget> parse(Arguments words);

    bool operator==(const PointerTarget&) const = default;
};

} // namespace tolvi
