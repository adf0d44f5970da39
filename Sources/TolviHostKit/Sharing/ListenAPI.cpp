#include "TolviHostKit/Sharing/ListenAPI.h"

#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::ListenAPI {
namespace {

using namespace EventFields;

std::optional<Json> decode(std::string_view data) {
    using enum WireShape::Type;
    static const WireShape shape{{"available", boolean},
                                 {"active",
                                  object,
                                  {{"state", text},
                                   {"via", text},
                                   deviceKey(),
                                   {"muted", boolean},
                                   {"codec", text},
                                   {"stats", object, {{"latencyMs", number}}}}},
                                 {"pending", objects, {{"id", text}, {"via", text}, deviceKey(), {"phone", boolean}}}};
    return shape.parse(data);
}

std::string listenerKind(const Json& wire) {
    return WireText::among(wire["device"]["kind"], std::array{"iphone", "ipad", "android", "tablet"}).value_or("phone");
}

std::optional<Status::Active> active(const Json& wire) {
    if (wire.isNull()) return std::nullopt;
    constexpr std::array states{"consent", "starting", "streaming", "held"};
    const auto state = WireText::caseNamed<Status::State>(wire["state"].string().value_or(""), states);
    return Status::Active{.state = state.value_or(Status::State::other),
                          .via = via(wire),
                          .kind = listenerKind(wire),
                          .name = name(wire["device"]),
                          .muted = flag(wire["muted"]),
                          .codec = WireText::among(wire["codec"], std::array{"pcm", "aac-eld"}),
                          .latencyMs = wire["stats"]["latencyMs"].number()};
}

} // namespace

std::optional<Status> parse(std::string_view data) {
    const auto reply = decode(data);
    if (!reply) return std::nullopt;
    const Json& wire = *reply;
    Status status{.available = flag(wire["available"]), .active = active(wire["active"])};
    for (const Json& item : wire["pending"].items()) {
        const auto id = WireText::matching(item["id"], WireText::isID);
        if (id)
            status.pending.push_back({*id, via(item), listenerKind(item), name(item["device"]), flag(item["phone"])});
    }
    return status;
}

std::string consentTitle(const Status::Pending& pending, const Translator& t) {
    return HUDFormatter::fill(t("listen.consent.title", "Allow “%@” to play this Mac's sound?"),
                              HUDFormatter::chosenName(pending.kind, pending.name, t));
}

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, "/api/listen", ticket);
}

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/listen/stop", Json::object(), ticket);
}

std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket) {
    return HostCall::answer(endpoint, "/api/listen/consent", id, allow, remember, ticket);
}

} // namespace tolvi::ListenAPI
