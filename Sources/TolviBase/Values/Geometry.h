#pragma once

#include <algorithm>

namespace tolvi {

/// Desktop coordinates have their origin at the top-left corner of the primary display, and y grows downward.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

/// In whole pixels.
struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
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

    /// The smallest rectangle around both. An empty one adds nothing.
    Rect united(const Rect& other) const {
        if (isEmpty() || other.isEmpty()) return isEmpty() ? other : *this;
        const double left = std::min(x, other.x);
        const double top = std::min(y, other.y);
        return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
    }

    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

    bool operator==(const Rect&) const = default;
};

} // namespace tolvi
