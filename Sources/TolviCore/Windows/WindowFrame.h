#pragma once

#include "TolviCore/Apps/AppTarget.h"
#include "TolviCore/Windows/WindowRecord.h"

namespace tolvi {

namespace FrameArgs {

inline constexpr int limit = 100000;

std::optional<int> coordinate(std::string_view word);
std::optional<int> length(std::string_view word);

} // namespace FrameArgs

struct FrameRequest {
    AppTarget app;
    WindowId windowId = 0;
    Rect frame;
    bool isAutomatic = false; ///< Nobody asked for this very move, so more is refused.

    static std::optional<FrameRequest> parse(Arguments words);

    bool operator==(const FrameRequest&) const = default;
};

struct FrameRecord {
    Rect frame;
    bool resized = false; ///< The size could be set, whether or not it changed.

    Json toJson() const;
};

namespace ArrangePolicy {

/// Not the system's prompts, and not our own windows.
bool mayArrange(std::optional<std::string_view> bundleId);
bool autoAllows(std::optional<std::string_view> subrole);

} // namespace ArrangePolicy

namespace FramePlan {

inline constexpr double tolerance = 40;

struct Step {
    enum class Kind { position, size };

    Kind kind = Kind::position;
    double horizontal = 0; ///< The left edge, or the width.
    double vertical = 0;

    /// As "size(width: 800.0, height: 612.5)".
    std::string description() const;

    bool operator==(const Step&) const = default;
};

/// A desktop keeps windows on screen, so a large one shrinks before it moves, and is moved again after it has grown.
std::vector<Step> steps(const std::optional<Rect>& current, const Rect& target, bool resizable);
bool landed(const std::optional<Rect>& frame, const Rect& target, bool resizable);

} // namespace FramePlan
} // namespace tolvi
