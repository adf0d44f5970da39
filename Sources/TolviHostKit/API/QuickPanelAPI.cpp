#include "TolviHostKit/API/QuickPanelAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/API/ArrangeAPI.h"
#include "TolviHostKit/API/LinksAPI.h"
#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Events/HostEvent.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::QuickPanelAPI {
namespace {

using EventFields::flag;
using WireText::among;

constexpr std::size_t phonesMax = 8;
constexpr std::size_t presetsMax = 6;
constexpr std::size_t appsMax = 4;
constexpr std::size_t nameMax = 60;

/// A peer's text as the panel shows it: like a prompt, with no control, bidi or other format character.
std::string shown(std::string_view text) {
    return HostEvent::clean(text, nameMax).value_or("");
}

std::optional<int> roundTrip(const Json& value) {
    const std::int64_t ms = value.wholeNumber().value_or(-1);
    if (ms < 0 || ms > LinksAPI::rttMsMax) return std::nullopt;
    return static_cast<int>(ms);
}

/// One bad phone empties the list.
std::vector<Phone> phones(const Json& wire) {
    std::vector<Phone> result;
    for (const Json& item : wire.items()) {
        const auto via = item["via"].string();
        if (!via) return {};
        if (result.size() == phonesMax) continue;
        result.push_back({*via, EventFields::kind(item), shown(item["name"].string().value_or("")),
                          roundTrip(item["rttMs"]), item["path"].string()});
    }
    return result;
}

std::optional<Remote> remote(const Json& wire) {
    const auto enabled = wire["enabled"].boolean();
    const auto signedIn = wire["signedIn"].boolean();
    const auto relay = wire["relay"].string();
    const auto error = wire["error"].boolean();
    if (!enabled || !signedIn || !relay || !error) return std::nullopt;
    return Remote{*enabled, *signedIn, *relay, *error};
}

std::optional<Agents::Waiting> waitingAgent(const Json& wire) {
    const auto id = wire["id"].string();
    const auto tool = wire["tool"].string();
    const auto project = wire["project"].string();
    if (!id || !tool || !project) return std::nullopt;
    return Agents::Waiting{*id, shown(*tool), shown(*project)};
}

std::optional<Agents> agents(const Json& wire) {
    const auto working = wire["working"].wholeNumber();
    const auto waiting = wire["waiting"].wholeNumber();
    const auto needsYou = waitingAgent(wire["needsYou"]);
    if (!working || !waiting || (!needsYou && !wire["needsYou"].isNull())) return std::nullopt;
    return Agents{*working, *waiting, needsYou};
}

std::optional<KeepAwake> keepAwake(const Json& wire) {
    if (!wire.fields()) return std::nullopt;
    return KeepAwake{.mode = wire["mode"].string().value_or("off"),
                     .holding = flag(wire["holding"]),
                     .until = wire["until"].number().value_or(0),
                     .agents = wire["agents"].wholeNumber().value_or(0),
                     .terminals = wire["terminals"].wholeNumber().value_or(0),
                     .lastMode = among(wire["lastMode"], std::array{"always", "timer"}).value_or("activity")};
}

std::optional<ComputerDock> computerDock(const Json& wire) {
    const auto enabled = wire["enabled"].boolean();
    const auto hidden = wire["hidden"].boolean();
    if (!enabled || !hidden) return std::nullopt;
    return ComputerDock{*enabled, *hidden};
}

std::optional<DoNotDisturb> doNotDisturb(const Json& wire) {
    if (!wire.fields()) return std::nullopt;
    return DoNotDisturb{flag(wire["on"]), flag(wire["quiet"])};
}

std::optional<Arrange> arrange(const Json& wire) {
    if (!flag(wire["supported"])) return std::nullopt;
    return Arrange{flag(wire["running"]), flag(wire["canUndo"]),
                   among(wire["lastRun"]["code"], std::array{"accessibility", "locked"})};
}

Mosaic::Preset preset(std::string id, const Json& wire) {
    Mosaic::Preset result{.id = std::move(id),
                          .groups = wire["groups"].strings().value_or(std::vector<std::string>()),
                          .layout = among(wire["layout"], Mosaic::layouts),
                          .all = flag(wire["all"])};
    std::erase_if(result.groups, [](const std::string& group) { return !contains(Mosaic::groups, group); });
    for (const std::string& app : wire["apps"].strings().value_or(std::vector<std::string>())) {
        if (result.apps.size() < appsMax) result.apps.push_back(shown(app));
    }
    return result;
}

std::optional<Mosaic> mosaic(const Json& wire) {
    if (!flag(wire["supported"])) return std::nullopt;
    Mosaic result{.enabled = flag(wire["enabled"]), .paused = flag(wire["paused"]), .stage = flag(wire["stage"])};
    for (const Json& item : wire["presets"].items()) {
        const auto id = WireText::matching(item["id"], WireText::isPresetID);
        if (id && result.presets.size() < presetsMax) result.presets.push_back(preset(*id, item));
    }
    return result;
}

HostCall call(std::string_view method, std::string_view endpoint, std::string_view path, std::optional<Json> body) {
    return {.method = method, .url = HostEndpoint::url(endpoint, path), .body = std::move(body), .ignoresCache = true};
}

} // namespace

ArrangeOutcome ArrangeOutcome::parse(const HostReply& reply) {
    const Json wire = Json::parse(reply.body).value_or(Json());
    ArrangeOutcome outcome{.moved = ArrangeAPI::movedCount(wire["moved"].number().value_or(0)),
                           .canUndo = flag(wire["canUndo"]),
                           .code = WireText::matching(wire["code"], WireText::isReason)};
    if (reply.status != HostReply::ok) outcome.status = reply.status.value_or(0);
    return outcome;
}

std::optional<Snapshot> parse(std::string_view data) {
    const auto reply = Json::parseObject(data);
    if (!reply) return std::nullopt;
    const Json& wire = *reply;
    return Snapshot{.phones = phones(wire["phones"]),
                    .remote = remote(wire["remote"]),
                    .agents = agents(wire["agents"]),
                    .keepAwake = keepAwake(wire["keepAwake"]),
                    .computerDock = computerDock(wire["computerDock"]),
                    .dnd = doNotDisturb(wire["dnd"]),
                    .arrange = arrange(wire["arrange"]),
                    .mosaic = mosaic(wire["mosaic"])};
}

std::optional<HostRequest> snapshotRequest(std::string_view endpoint, std::string_view ticket) {
    return call("GET", endpoint, "/api/quick-panel", std::nullopt).request(ticket);
}

std::optional<HostRequest> switchRequest(std::string_view endpoint, std::string_view ticket, const Switch& change) {
    return call("PUT", endpoint, "/api/quick-panel", change.body()).request(ticket);
}

std::optional<HostRequest> focusRequest(std::string_view endpoint, std::string_view ticket,
                                        std::string_view sessionId) {
    if (!WireText::isSessionID(sessionId)) return std::nullopt;
    return call("POST", endpoint, "/api/dev/focus", Json::object({{"sessionId", sessionId}})).request(ticket);
}

} // namespace tolvi::QuickPanelAPI
