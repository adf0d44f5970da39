#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviBase/Values/Json.h"

#include <optional>
#include <string>

namespace tolvi {

/// The caret as the phone places it: in fractions of the streamed content, to four decimals.
namespace ScreenCaret {

inline constexpr double minMove = 0.002;

/// Nothing for a caret that is empty, not finite or outside the content.
std::optional<Rect> normalized(const Rect& caret, const Rect& content);
/// Whether it moved by more than `minMove`, or came or went.
bool changed(const std::optional<Rect>& from, const std::optional<Rect>& to);
Json json(const Rect& rect);

} // namespace ScreenCaret

/// Whether a look at the focused element is news for the phone, and the number of the editable field, which goes up
/// for each newly focused one and for one that is clicked again.
struct ScreenFocusNews {
    std::int64_t field = 0;
    std::optional<std::string> identity;
    std::optional<bool> editable;
    std::optional<Point> click; ///< The last press since the last look.

    void clicked(Point at) { click = at; }
    bool observe(const std::string& identity, bool editable, const std::optional<Rect>& frame);
};

} // namespace tolvi
