#include "TolviScreen/Input/ScreenFocusNews.h"

#include <cmath>

namespace tolvi {
namespace {

double fourDecimals(double value) {
    return std::round(value * 10000) / 10000;
}

} // namespace

std::optional<Rect> ScreenCaret::normalized(const Rect& caret, const Rect& content) {
    if (!(content.width > 0) || !(content.height > 0)) return std::nullopt;
    const bool isFinite =
        std::isfinite(caret.x) && std::isfinite(caret.y) && std::isfinite(caret.width) && std::isfinite(caret.height);
    if (!isFinite || !(caret.height > 0) || caret == Rect{}) return std::nullopt;
    const Rect widened{caret.x, caret.y, std::max(caret.width, 1.0), caret.height};
    const Rect shared = widened.intersection(content);
    if (!(shared.width > 0) || !(shared.height > 0)) return std::nullopt;
    return Rect{fourDecimals((shared.x - content.x) / content.width),
                fourDecimals((shared.y - content.y) / content.height), fourDecimals(shared.width / content.width),
                fourDecimals(shared.height / content.height)};
}

bool ScreenCaret::changed(const std::optional<Rect>& from, const std::optional<Rect>& to) {
    if (!from || !to) return from.has_value() != to.has_value();
    return std::abs(from->x - to->x) > minMove || std::abs(from->y - to->y) > minMove ||
           std::abs(from->width - to->width) > minMove || std::abs(from->height - to->height) > minMove;
}

Json ScreenCaret::json(const Rect& rect) {
    return Json::object({{"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}});
}

bool ScreenFocusNews::observe(const std::string& newIdentity, bool newEditable, const std::optional<Rect>& frame) {
    const bool clickedInside = click && frame && frame->contains(*click);
    click.reset();
    bool isNews = false;
    if (!editable || *editable != newEditable) {
        isNews = true;
        if (newEditable) ++field;
    } else if (newEditable) {
        isNews = !identity || *identity != newIdentity || clickedInside;
        if (isNews) ++field;
    }
    identity = newIdentity;
    editable = newEditable;
    return isNews;
}

} // namespace tolvi
