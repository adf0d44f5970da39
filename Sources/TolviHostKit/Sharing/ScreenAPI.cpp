#include "TolviHostKit/Sharing/ScreenAPI.h"

#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::ScreenAPI {
namespace {

using namespace EventFields;
using WireText::matching;

std::optional<Json> decode(std::string_view data) {
    using enum WireShape::Type;
    static const WireShape shape{
        {"available", boolean},
        {"active",
         object,
         {{"state", text}, {"via", text}, deviceKey(), {"stats", object, {{"fps", number}, {"latencyMs", number}}}}},
        {"phones", objects, {{"id", text}, {"via", text}, {"kind", text}}},
        {"pending",
         objects,
         {{"id", text}, deviceKey(), {"via", text}, {"fingerprint", text}, {"verified", boolean}, {"phone", boolean}}}};
    return shape.parse(data);
}

std::optional<Status::Active> active(const Json& wire) {
    if (wire.isNull()) return std::nullopt;
    constexpr std::array states{"consent", "starting", "streaming"};
    const auto state = WireText::caseNamed<Status::State>(wire["state"].string().value_or(""), states);
    return Status::Active{.state = state.value_or(Status::State::other),
                          .via = via(wire),
                          .kind = kind(wire["device"]),
                          .name = name(wire["device"]),
                          .fps = wire["stats"]["fps"].number(),
                          .latencyMs = wire["stats"]["latencyMs"].number()};
}

Status::Pending pendingRequest(std::string id, const Json& wire) {
    const bool verified = flag(wire["verified"]);
    return {.id = std::move(id),
            .kind = kind(wire["device"]),
            .name = verified ? name(wire["device"]) : std::nullopt,
            .via = via(wire),
            .fingerprint = matching(wire["fingerprint"], WireText::isDeviceCode),
            .verified = verified,
            .phone = flag(wire["phone"])};
}

} // namespace

bool Status::sharing() const {
    return active && (active->state == State::starting || active->state == State::streaming);
}

std::vector<std::string> Status::pendingIds() const {
    std::vector<std::string> ids(pending.size());
    std::ranges::transform(pending, ids.begin(), &Pending::id);
    return ids;
}

std::optional<Status::Pending> ConsentQueue::next(const std::vector<Status::Pending>& pending, bool alertOpen) {
    if (alertOpen) return std::nullopt;
    for (const Status::Pending& request : pending) {
        if (shown_.insert(request.id).second) return request;
    }
    return std::nullopt;
}

std::optional<Status> parse(std::string_view data) {
    const auto reply = decode(data);
    if (!reply) return std::nullopt;
    const Json& wire = *reply;
    Status status{.available = flag(wire["available"]), .active = active(wire["active"])};
    for (const Json& item : wire["phones"].items()) {
        if (const auto id = matching(item["id"], WireText::isID)) status.phones.push_back({*id, via(item), kind(item)});
    }
    for (const Json& item : wire["pending"].items()) {
        if (const auto id = matching(item["id"], WireText::isID)) status.pending.push_back(pendingRequest(*id, item));
    }
    return status;
}

ConsentText consentText(const Status::Pending& pending, const Translator& t) {
    const std::string who = pending.name || pending.verified
                                ? HUDFormatter::chosenName(pending.kind, pending.name, t)
                                : t("screen.consent.unverifiedDevice", "A device on Wi-Fi");
    std::string body = t("screen.consent.body", "It will see everything on this screen and can use the pointer and "
                                                "keyboard. You can stop at any time from the menu bar.");
    if (pending.fingerprint) {
        body += "\n\n" +
                HUDFormatter::fill(t("screen.consent.fingerprint", "Code on the device: %@"), *pending.fingerprint);
        body.append(HUDFormatter::separator).append(HUDFormatter::linkName(pending.via, t));
    }
    if (!pending.verified) {
        body += "\n" +
                t("screen.consent.unverified",
                  "This device was never connected by cable: only allow it if the code matches the one on your phone.");
    }
    return {HUDFormatter::screenAsks(who, t), body};
}

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, "/api/screen", ticket);
}

std::optional<HostRequest> startRequest(std::string_view endpoint, std::optional<std::string_view> phone,
                                        std::string_view ticket) {
    return HostCall::post(endpoint, "/api/screen/start", Json::object({{"phone", phone}}), ticket);
}

std::optional<HostRequest> stopRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/screen/stop", Json::object(), ticket);
}

std::optional<HostRequest> consentRequest(std::string_view endpoint, std::string_view id, bool allow, bool remember,
                                          std::string_view ticket) {
    return HostCall::answer(endpoint, "/api/screen/consent", id, allow, remember, ticket);
}

} // namespace tolvi::ScreenAPI
