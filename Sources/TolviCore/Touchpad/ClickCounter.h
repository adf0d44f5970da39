#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Geometry.h"

#include <optional>

namespace tolvi {

/// Counts quick presses of one button in one place: 1 for a single click, 2 for a double click, and so on.
class ClickCounter {
public:
    /// `slop` is how far the pointer may move on each axis, in points.
    ClickCounter(Seconds interval, double slop) : interval_(interval), slop_(slop) {}

    int press(bool right, Point at, Seconds time);

private:
    struct Press {
        bool right = false;
        Point at;
        Seconds time{};
        int count = 0;
    };

    Seconds interval_;
    double slop_;
    std::optional<Press> last_;
};

} // namespace tolvi
