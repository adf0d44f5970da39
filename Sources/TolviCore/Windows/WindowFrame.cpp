#include "TolviCore/Windows/WindowFrame.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Apps/ForceQuitPolicy.h"
#include "TolviCore/Windows/WindowArgs.h"

#include <fmt/core.h>

namespace tolvi {
namespace {

constexpr std::size_t maxCoordinateLength = 7;
constexpr std::string_view unmovableBundleIds[] = {"com.apple.securityagent", "com.apple.localauthentication.uiagent",
                                                   "com.apple.coreservices.uiagent"};

std::string decimal(double value) {
    const std::string shortest = fmt::format("{}", value);
    return Text::includes(shortest, ".") ? shortest : shortest + ".0";
}

} // namespace

std::optional<int> FrameArgs::coordinate(std::string_view word) {
    if (word.size() > maxCoordinateLength || word.starts_with('+')) return std::nullopt;
    const auto value = parseInteger<int>(word);
    return value && std::abs(*value) <= limit ? value : std::nullopt;
}

std::optional<int> FrameArgs::length(std::string_view word) {
    const auto value = coordinate(word);
    return value >= 1 ? value : std::nullopt;
}

std::optional<FrameRequest> FrameRequest::parse(Arguments words) {
    const bool isAutomatic = words.size() == 9 && words[8] == "auto";
    if (words.size() != 8 && !isAutomatic) return std::nullopt;
    const auto app = AppTarget::parse(words.first(3));
    const auto windowId = WindowArgs::windowId(words[3]);
    const std::optional<double> x = FrameArgs::coordinate(words[4]);
    const std::optional<double> y = FrameArgs::coordinate(words[5]);
    const std::optional<double> width = FrameArgs::length(words[6]);
    const std::optional<double> height = FrameArgs::length(words[7]);
    if (!app || !windowId || !x || !y || !width || !height) return std::nullopt;
    return FrameRequest{*app, *windowId, {*x, *y, *width, *height}, isAutomatic};
}

Json FrameRecord::toJson() const {
    return WindowBounds::toJson(frame).set("resized", resized);
}

bool ArrangePolicy::mayArrange(std::optional<std::string_view> bundleId) {
    return !contains(unmovableBundleIds, Text::lowercased(bundleId.value_or(""))) &&
           !ForceQuitPolicy::isTolvi(bundleId);
}

bool ArrangePolicy::autoAllows(std::optional<std::string_view> subrole) {
    return subrole == "AXStandardWindow";
}

std::string FramePlan::Step::description() const {
    if (kind == Kind::position) return fmt::format("position(x: {}, y: {})", decimal(horizontal), decimal(vertical));
    return fmt::format("size(width: {}, height: {})", decimal(horizontal), decimal(vertical));
}

std::vector<FramePlan::Step> FramePlan::steps(const std::optional<Rect>& current, const Rect& target, bool resizable) {
    const Step position{Step::Kind::position, target.x, target.y};
    if (!resizable) return {position};
    const Step size{Step::Kind::size, target.width, target.height};
    if (!current || !(current->width > target.width || current->height > target.height)) {
        return {position, size, position};
    }
    const Step shrink{Step::Kind::size, std::min(current->width, target.width),
                      std::min(current->height, target.height)};
    return {shrink, position, size, position};
}

bool FramePlan::landed(const std::optional<Rect>& frame, const Rect& target, bool resizable) {
    const auto isNear = [](double a, double b) { return std::abs(a - b) <= tolerance; };
    if (!frame || !isNear(frame->x, target.x) || !isNear(frame->y, target.y)) return false;
    return !resizable || (isNear(frame->width, target.width) && isNear(frame->height, target.height));
}

} // namespace tolvi
