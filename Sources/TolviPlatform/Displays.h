#pragma once

#include "TolviBase/Values/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvi {

/// Never 0 for a display that has a number.
using DisplayId = std::uint32_t;

struct Display {
    struct Insets {
        double top = 0;
        double left = 0;
        double bottom = 0;
        double right = 0;
    };

    DisplayId id = 0;
    std::string name;
    Rect frame;
    Rect work;        ///< What panels leave of the frame.
    double scale = 1; ///< Pixels to a point.
    Insets safe;      ///< What the housing covers.
    bool isBuiltin = false;
};

/// Any thread may call it.
class Displays {
public:
    virtual ~Displays() = default;

    /// The primary display comes first. With no desktop there are none.
    virtual std::vector<Display> list() = 0;
};

} // namespace tolvi
