#include "TolviScreen/Agent/AgentModels.h"

#include "TolviBase/Values/Bytes.h"
#include "TolviBase/Values/Numbers.h"

#include <cmath>

namespace tolvi {
namespace {

constexpr std::int64_t maxSide = 65535;

std::optional<std::uint32_t> uint32(const Json& value) {
    const auto number = value.wholeNumber();
    if (!number || *number < 0 || *number > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

std::optional<std::uint16_t> unit(const Json& value) {
    const auto number = value.wholeNumber();
    if (!number || *number < 0 || *number > UINT16_MAX) return std::nullopt;
    return static_cast<std::uint16_t>(*number);
}

} // namespace

std::optional<AgentSnapshot::Request> AgentSnapshot::request(const Json& object) {
    const auto id = uint32(object["id"]);
    const auto maxWidth = object["maxWidth"].wholeNumber();
    if (object["t"].string() != "snapshot" || !id || !maxWidth) return std::nullopt;
    const auto name = object["format"].string();
    return Request{*id, std::clamp<std::int64_t>(*maxWidth, 64, 8192), name == "png" ? Format::png : Format::jpeg};
}

std::pair<int, int> AgentSnapshot::size(std::int64_t width, std::int64_t height, std::int64_t maxWidth) {
    if (width <= 0 || height <= 0) return {0, 0};
    const std::int64_t newWidth = std::clamp<std::int64_t>(std::min(maxWidth, width), 1, maxSide);
    const auto newHeight =
        std::clamp<std::int64_t>(roundedCast<std::int64_t>(static_cast<double>(newWidth) * static_cast<double>(height) /
                                                           static_cast<double>(width)),
                                 1, maxSide);
    return {static_cast<int>(newWidth), static_cast<int>(newHeight)};
}

std::optional<Bytes> AgentSnapshot::payload(std::uint32_t id, std::int64_t width, std::int64_t height, Format format,
                                            ByteView image) {
    if (width < 1 || width > maxSide || height < 1 || height > maxSide || image.empty() || image.size() > maxImageBytes)
        return std::nullopt;
    ByteWriter writer(headerBytes + image.size());
    writer.put<std::uint32_t>(id).put<std::uint16_t>(static_cast<std::uint16_t>(width));
    writer.put<std::uint16_t>(static_cast<std::uint16_t>(height)).put<std::uint8_t>(static_cast<std::uint8_t>(format));
    return writer.append(image).take();
}

std::optional<AgentHit::Request> AgentHit::request(const Json& object) {
    const auto id = uint32(object["id"]);
    const auto u = unit(object["u"]);
    const auto v = unit(object["v"]);
    if (object["t"].string() != "hit" || !id || !u || !v) return std::nullopt;
    return Request{*id, *u, *v};
}

bool AgentHit::isPassThrough(const std::optional<std::string>& bundleId, const Rect& bounds, const Rect& display) {
    if (bundleId != "com.apple.dock" || display.isEmpty()) return false;
    const Rect shared = bounds.intersection(display);
    return shared.width * shared.height >= 0.9 * display.width * display.height;
}

std::optional<std::size_t> AgentHit::topIndex(Point at, std::span<const Candidate> windows) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].alpha > 0 && windows[i].bounds.contains(at)) return i;
    }
    return std::nullopt;
}

bool LocalInputGate::move(Move delta, double now) {
    moved += std::hypot(delta.dx, delta.dy);
    if (moved >= moveThreshold) pending = true;
    return pending && tick(now);
}

bool LocalInputGate::discrete(double now) {
    pending = true;
    return tick(now);
}

bool LocalInputGate::tick(double now) {
    if (!pending || now - lastReport < interval) return false;
    pending = false;
    moved = 0;
    lastReport = now;
    return true;
}

bool IdleInputPoll::sample(double sinceLast, double now, double lastOwnPost) {
    if (!std::isfinite(sinceLast) || sinceLast < 0) return false;
    const double seen = now - sinceLast;
    if (!(seen > lastSeen + 0.02)) return false;
    lastSeen = seen;
    return lastOwnPost <= 0 || seen > lastOwnPost + ownMargin;
}

} // namespace tolvi
