#include "TolviHostKit/API/ArrangeAPI.h"

#include "TolviHostKit/API/QuickPanelAPI.h"
#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::ArrangeAPI {
namespace {

using EventFields::flag;
using QuickPanelAPI::Mosaic;

/// The host answers a command only when the windows have moved.
constexpr Seconds commandTimeout = 30s;
constexpr std::string_view mosaicAction = "/api/mosaic/action";

std::optional<std::string> code(const Json& value) {
    return WireText::matching(value, WireText::isReason);
}

std::optional<Json> scopeBody(std::string_view item) {
    if (item == "all") return Json::object({{"scope", Json::object({{"all", true}})}});
    if (item == "frontApp") return Json::object({{"front", true}});
    if (contains(Mosaic::groups, item))
        return Json::object({{"scope", Json::object({{"groups", Json::Array{Json(item)}}})}});
    if (WireText::isPresetID(item)) return Json::object({{"preset", item}});
    return std::nullopt;
}

} // namespace

std::optional<Status> parse(std::string_view data) {
    const Json wire = Json::parse(data).value_or(Json());
    const auto supported = wire["supported"].boolean();
    if (!supported) return std::nullopt;
    const Json& lastRun = wire["lastRun"];
    const auto moved = lastRun["moved"].wholeNumber();
    return Status{.supported = *supported,
                  .reason = code(wire["reason"]),
                  .running = flag(wire["running"]),
                  .canUndo = flag(wire["canUndo"]),
                  .preset = WireText::among(wire["settings"]["preset"], presets).value_or("suggested"),
                  .displays = wire["displays"].items().size(),
                  .ultrawide = flag(wire["ultrawide"]),
                  .lastMoved = moved ? std::optional(movedCount(static_cast<double>(*moved))) : std::nullopt,
                  .lastReason = code(lastRun["reason"]),
                  .lastCode = code(lastRun["code"])};
}

int movedCount(double reported) {
    return static_cast<int>(std::clamp(reported, 0.0, 999.0));
}

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, "/api/arrange/auto", ticket);
}

std::optional<HostRequest> runRequest(std::string_view endpoint, std::optional<std::string_view> preset,
                                      std::string_view ticket) {
    if (preset && !contains(presets, *preset)) return std::nullopt;
    return HostCall::post(endpoint, "/api/arrange/auto/run", Json::object({{"preset", preset}}), ticket,
                          commandTimeout);
}

std::optional<HostRequest> undoRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/arrange/auto/undo", Json::object(), ticket, commandTimeout);
}

std::optional<HostRequest> mosaicLayoutRequest(std::string_view endpoint, std::string_view layout,
                                               std::string_view ticket) {
    if (!contains(Mosaic::layouts, layout)) return std::nullopt;
    return HostCall::post(endpoint, mosaicAction, Json::object({{"op", "layout"}, {"layout", layout}}), ticket,
                          commandTimeout);
}

std::optional<HostRequest> mosaicPauseRequest(std::string_view endpoint, bool pause, std::string_view ticket) {
    return HostCall::post(endpoint, mosaicAction, Json::object({{"op", pause ? "pause" : "resume"}}), ticket,
                          commandTimeout);
}

std::optional<HostRequest> mosaicScopeRequest(std::string_view endpoint, std::string_view item,
                                              std::string_view ticket) {
    const auto body = scopeBody(item);
    return body ? HostCall::post(endpoint, "/api/mosaic/scope", *body, ticket, commandTimeout) : std::nullopt;
}

} // namespace tolvi::ArrangeAPI
