#pragma once

#include "TolviBase/Values/Bytes.h"
#include "TolviBase/Values/Geometry.h"
#include "TolviBase/Values/Json.h"

#include <limits>
#include <span>

namespace tolvi {

/// A still picture for an agent, in place of video.
namespace AgentSnapshot {

inline constexpr std::size_t headerBytes = 9;
inline constexpr std::size_t maxPayload = 4194304;
inline constexpr std::size_t maxImageBytes = maxPayload - headerBytes;
inline constexpr double jpegQualities[] = {0.7, 0.55, 0.4, 0.3, 0.2};

enum class Format : std::uint8_t { jpeg = 1, png = 2 };

struct Request {
    std::uint32_t id = 0;
    std::int64_t maxWidth = 0; ///< 64 to 8192.
    Format format = Format::jpeg;

    bool operator==(const Request&) const = default;
};

std::optional<Request> request(const Json& object);
/// Never larger than the picture; (0, 0) for an empty one.
std::pair<int, int> size(std::int64_t width, std::int64_t height, std::int64_t maxWidth);
std::optional<Bytes> payload(std::uint32_t id, std::int64_t width, std::int64_t height, Format format, ByteView image);

} // namespace AgentSnapshot

/// Which app lies under a point.
namespace AgentHit {

struct Request {
    std::uint32_t id = 0;
    std::uint16_t u = 0;
    std::uint16_t v = 0;

    bool operator==(const Request&) const = default;
};

struct Candidate {
    Rect bounds;
    double alpha = 1;
};

std::optional<Request> request(const Json& object);
/// The Dock's windows that cover the display, which the hit looks through.
bool isPassThrough(const std::optional<std::string>& bundleId, const Rect& bounds, const Rect& display);
/// The first visible window, front to back, under the point.
std::optional<std::size_t> topIndex(Point at, std::span<const Candidate> windows);

} // namespace AgentHit

/// At most one report of the local user a quarter second, and none for a jiggle of the pointer. Times in seconds.
struct LocalInputGate {
    static constexpr double interval = 0.25;
    static constexpr double moveThreshold = 15;

    struct Move {
        double dx = 0;
        double dy = 0;
    };

    double lastReport = -std::numeric_limits<double>::infinity();
    double moved = 0;
    bool pending = false;

    /// True when a report is due now.
    bool move(Move delta, double now);
    bool discrete(double now);
    bool tick(double now);
};

/// Finds local input in the time since the last input, leaving out what follows the stream's own.
struct IdleInputPoll {
    static constexpr double ownMargin = 0.15;

    double lastSeen = 0;

    explicit IdleInputPoll(double start) : lastSeen(start) {}
    /// `lastOwnPost` is 0 or less before the first.
    bool sample(double sinceLast, double now, double lastOwnPost);
};

} // namespace tolvi
