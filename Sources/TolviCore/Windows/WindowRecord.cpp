#include "TolviCore/Windows/WindowRecord.h"

#include <cmath>

namespace tolvi {

Json WindowBounds::toJson(const Rect& bounds) {
    // Adding zero turns -0 into 0.
    return Json::object(
        {{"x", bounds.x + 0.0}, {"y", bounds.y + 0.0}, {"width", bounds.width}, {"height", bounds.height}});
}

double WindowBounds::distance(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.width - b.width) + std::abs(a.height - b.height);
}

Json WindowRecord::toJson() const {
    return Json::object({{"id", id},
                         {"pid", pid},
                         {"app", app},
                         {"appId", appId},
                         {"title", title},
                         {"bounds", WindowBounds::toJson(bounds)},
                         {"onScreen", onScreen},
                         {"minimized", minimized},
                         {"front", front},
                         {"started", started}});
}

} // namespace tolvi
