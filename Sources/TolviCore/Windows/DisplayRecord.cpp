#include "TolviCore/Windows/DisplayRecord.h"

#include "TolviCore/Windows/WindowRecord.h"

namespace tolvi {
namespace {

Json safeInsets(const Display::Insets& insets) {
    const auto clean = [](double inset) { return inset > 0 ? inset : 0.0; };
    return Json::object({{"top", clean(insets.top)},
                         {"left", clean(insets.left)},
                         {"bottom", clean(insets.bottom)},
                         {"right", clean(insets.right)}});
}

} // namespace

Json DisplayRecord::toJson() const {
    const bool hasNumber = display.id != 0;
    return Json::object({{"id", hasNumber ? std::to_string(display.id) : "screen" + std::to_string(position)},
                         {"name", display.name},
                         {"frame", WindowBounds::toJson(display.frame)},
                         {"work", WindowBounds::toJson(display.work)},
                         {"scale", display.scale},
                         {"primary", position == 0},
                         {"safe", safeInsets(display.safe)},
                         {"builtin", hasNumber && display.isBuiltin}});
}

} // namespace tolvi
