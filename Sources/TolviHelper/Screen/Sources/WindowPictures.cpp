#include "TolviHelper/Screen/Sources/WindowPictures.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Screen/ScreenPrivacy.h"
#include "TolviHelper/Screen/StreamFailure.h"
#include "TolviScreen/Stream/PrivacyGate.h"

namespace tolvi {
namespace {

/// That of the first display under it, or else of the main one.
double scaleOf(const Rect& bounds, const std::vector<Display>& displays) {
    for (const Display& display : displays) {
        if (display.frame.intersects(bounds)) return display.scale;
    }
    return displays.empty() ? 1 : displays.front().scale;
}

} // namespace

WindowPictures::WindowPictures(SerialQueue& queue, ScreenCapture& capture, Displays& displays, ScreenWindows& windows,
                               WindowId id, bool showsCursor)
    : CapturedPictures(queue, capture, showsCursor, 250ms), windows_(windows), id_(id) {
    const auto row = windows_.window(id);
    if (!row || !row->onScreen) throw StreamFailure{"no-window", "window not found"};
    if (ScreenPrivacy::isPrivate(*row)) throw StreamFailure{"private", "that window is protected"};
    const double scale = scaleOf(row->bounds, displays.list());
    pixels_ = {clampedCast<std::int64_t>(row->bounds.width * scale),
               clampedCast<std::int64_t>(row->bounds.height * scale)};
    setContent(row->bounds);
    setTarget(id);
}

bool WindowPictures::mayStream(std::uint64_t) {
    checkedWindow();
    return true;
}

WindowRow WindowPictures::checkedWindow() {
    auto row = windows_.window(id_);
    const bool isPrivate = row && ScreenPrivacy::isPrivate(*row);
    if (WindowSourceGuard::check(isPrivate, row.has_value()) == WindowSourceGuard::Decision::keep)
        return std::move(*row);
    if (isPrivate) throw StreamFailure{"private", "that window became protected"};
    throw StreamFailure{"no-window", "the window is gone"};
}

} // namespace tolvi
