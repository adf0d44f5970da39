#include "TolviPanel/QuickPanel/QuickPanelLayout.h"

#include <QWidget>

namespace tolvi::QuickPanelLayout {

double heightLimit(std::optional<double> visibleHeight) {
    constexpr double minHeight = 240;
    return visibleHeight > 0.0 ? std::clamp(*visibleHeight - screenMargin, minHeight, maxHeight) : maxHeight;
}

std::optional<std::size_t> screenIndex(Point point, std::span<const Rect> frames) {
    if (frames.empty()) return std::nullopt;
    const auto found = std::ranges::find_if(frames, [&](const Rect& frame) { return frame.contains(point); });
    return found == frames.end() ? 0 : found - frames.begin();
}

Rect frameInWindow(const QWidget& control) {
    const QRectF frame(control.mapTo(control.window(), QPointF()), control.size());
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

} // namespace tolvi::QuickPanelLayout
