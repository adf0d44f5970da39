#include "TolviHostKit/Pairing/CableConsentAPI.h"

#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Notices/HUDFormatter.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::CableConsentAPI {
namespace {

constexpr std::string_view path = "/api/cable/consent";
constexpr std::size_t requestsMax = 4;

} // namespace

bool isCode(std::string_view text) {
    return WireText::isDeviceCode(text);
}

std::optional<std::vector<Request>> parse(std::string_view data) {
    using enum WireShape::Type;
    static const WireShape shape{{"pending", objects, {{"id", text}, {"name", text}, {"fingerprint", text}}}};
    const auto wire = shape.parse(data);
    if (!wire) return std::nullopt;

    std::vector<Request> requests;
    for (const Json& item : (*wire)["pending"].items()) {
        if (requests.size() == requestsMax) break;
        const auto id = WireText::matching(item["id"], WireText::isID);
        const auto code = WireText::matching(item["fingerprint"], isCode);
        if (!id || !code || std::ranges::count(requests, *id, &Request::id) > 0) continue;
        requests.push_back({*id, EventFields::name(item), *code});
    }
    return requests;
}

std::optional<std::vector<Request>> classify(const HostReply& reply) {
    if (reply.status == HostReply::notFound) return std::vector<Request>();
    return reply.status == HostReply::ok ? parse(reply.body) : std::nullopt;
}

ConsentText consentText(const Request& request, const Translator& t) {
    const std::string who = HUDFormatter::chosenName("android", request.name, t);
    const std::string body = t("cable.consentBody", "Allow it only if the phone shows the same code: %@. Once allowed, "
                                                    "it controls this Mac whenever it is plugged in.");
    return {HUDFormatter::fill(t("cable.consentTitle", "“%@” wants to connect by cable · %@"), {who, request.code}),
            HUDFormatter::fill(body, request.code)};
}

std::optional<HostRequest> statusRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, path, ticket);
}

std::optional<HostRequest> answerRequest(std::string_view endpoint, std::string_view id, bool allow,
                                         std::string_view ticket) {
    return HostCall::answer(endpoint, path, id, allow, std::nullopt, ticket);
}

} // namespace tolvi::CableConsentAPI
