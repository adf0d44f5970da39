#pragma once

#include <algorithm>

namespace tolvi {

/// Desktop coordinates have their origin at the top-left corner of the primary display, and y grows downward.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

/// Half-open: the left and top edges belong to it, the right and bottom edges do not.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return !(width > 0 && height > 0); }
    double area() const { return isEmpty() ? 0 : width * height; }

    bool contains(Point point) const { return point.x >= x && point.x < maxX() && point.y >= y && point.y < maxY(); }

    /// All zero when the two share no area.
    Rect intersection(const Rect& other) const {
        const double left = std::max(x, other.x);
        const double top = std::max(y, other.y);
        const Rect shared{left, top, std::min(maxX(), other.maxX()) - left, std::min(maxY(), other.maxY()) - top};
        return shared.isEmpty() ? Rect{} : shared;
    }

    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

    bool operator==(const Rect&) const = default;
};

} // namespace tolvi
