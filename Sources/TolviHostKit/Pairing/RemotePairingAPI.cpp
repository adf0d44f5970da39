#include "TolviHostKit/Pairing/RemotePairingAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::RemotePairingAPI {
namespace {

constexpr std::string_view path = "/api/remote/pairing";
constexpr std::size_t requestsMax = 4;
constexpr double lifetimeMsMax = 90'000;
constexpr std::int64_t genLimit = 1'000'000'000'000'000;

bool lists(const std::vector<Request>& requests, std::string_view id) {
    return std::ranges::any_of(requests, [&](const Request& request) { return request.id == id; });
}

std::optional<Request> pairingRequest(const Json& wire) {
    const auto id = WireText::matching(wire["id"], isID);
    const auto sas = WireText::matching(wire["sas"], isSAS);
    if (!id || !sas) return std::nullopt;
    const double lifetimeMs = std::clamp(wire["expiresInMs"].number().value_or(0), 0.0, lifetimeMsMax);
    return Request{*id, kind(wire["kind"].string()), EventFields::name(wire), *sas, static_cast<int>(lifetimeMs)};
}

} // namespace

std::optional<Request> ConsentQueue::next(const std::vector<Request>& requests) {
    if (open_) return std::nullopt;
    const auto found =
        std::ranges::find_if(requests, [&](const Request& request) { return !shown_.contains(request.id); });
    if (found == requests.end()) return std::nullopt;
    shown_.insert(found->id);
    open_ = found->id;
    return *found;
}

bool ConsentQueue::update(const std::vector<Request>& requests) {
    std::erase_if(shown_, [&](const std::string& id) { return id != open_ && !lists(requests, id); });
    return open_ && !lists(requests, *open_);
}

bool GenWatch::shouldRotate(std::optional<std::int64_t> codeGen, std::optional<std::int64_t> polledGen, Seconds now) {
    if (!codeGen || !polledGen || codeGen == polledGen || rotatedFor == polledGen) return false;
    if (lastRotation && now - *lastRotation < minInterval) return false;
    rotatedFor = polledGen;
    lastRotation = now;
    return true;
}

bool isID(std::string_view text) {
    return WireText::isID(text);
}

bool isSAS(std::string_view text) {
    return WireText::isRun(text, 4, 4, Ascii::isDigit);
}

std::string kind(std::optional<std::string_view> text) {
    return std::string(text && contains(kinds, *text) ? *text : "phone");
}

std::optional<Pending> parse(std::string_view data) {
    using enum WireShape::Type;
    static const WireShape shape{
        {"pending", objects, {{"id", text}, {"name", text}, {"kind", text}, {"sas", text}, {"expiresInMs", number}}},
        {"gen", number}};
    const auto wire = shape.parse(data);
    if (!wire) return std::nullopt;

    Pending pending;
    for (const Json& item : (*wire)["pending"].items()) {
        if (pending.requests.size() == requestsMax) break;
        const auto request = pairingRequest(item);
        if (request && !lists(pending.requests, request->id)) pending.requests.push_back(*request);
    }
    if (const auto gen = (*wire)["gen"].wholeNumber(); gen && *gen >= 0 && *gen < genLimit) pending.gen = gen;
    return pending;
}

std::optional<Pending> classify(const HostReply& reply) {
    if (reply.status == HostReply::notFound) return Pending::none();
    return reply.status == HostReply::ok ? parse(reply.body) : std::nullopt;
}

ConsentText consentText(const Request& request, const Translator& t) {
    return {HUDFormatter::remotePairAsk(HUDFormatter::chosenName(request.kind, request.name, t), request.sas, t),
            t("remote.pairCheck", "Allow only if your phone shows the same code.")};
}

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, path, ticket);
}

std::optional<HostRequest> answerRequest(std::string_view endpoint, std::string_view id, bool allow,
                                         std::string_view ticket) {
    return HostCall::answer(endpoint, path, id, allow, std::nullopt, ticket);
}

} // namespace tolvi::RemotePairingAPI
