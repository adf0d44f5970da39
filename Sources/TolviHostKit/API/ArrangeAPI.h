#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

#include <array>

/// Arranging the windows once, and keeping them tiled (the mosaic). A name that is not known gives no request.
namespace tolvi::ArrangeAPI {

inline constexpr std::array<std::string_view, 6> presets{"suggested", "dev",   "ultrawide",
                                                         "streaming", "focus", "custom"};

struct Status {
    bool supported = false;
    std::optional<std::string> reason;
    bool running = false;
    bool canUndo = false;
    std::string preset;
    std::size_t displays = 0;
    bool ultrawide = false;
    std::optional<int> lastMoved;
    std::optional<std::string> lastReason;
    std::optional<std::string> lastCode;

    bool needsAccessibility() const { return lastCode == "accessibility"; }

    bool operator==(const Status&) const = default;
};

/// Only "supported" is required.
std::optional<Status> parse(std::string_view data);
/// A reported number of windows, held within 0 to 999.
int movedCount(double reported);

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> runRequest(std::string_view endpoint, std::optional<std::string_view> preset,
                                      std::string_view ticket);
std::optional<HostRequest> undoRequest(std::string_view endpoint, std::string_view ticket);
std::optional<HostRequest> mosaicLayoutRequest(std::string_view endpoint, std::string_view layout,
                                               std::string_view ticket);
std::optional<HostRequest> mosaicPauseRequest(std::string_view endpoint, bool pause, std::string_view ticket);
/// `item` is one of the mosaic's groups or the id of a preset.
std::optional<HostRequest> mosaicScopeRequest(std::string_view endpoint, std::string_view item,
                                              std::string_view ticket);

} // namespace tolvi::ArrangeAPI
