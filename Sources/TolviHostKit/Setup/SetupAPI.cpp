#include "TolviHostKit/Setup/SetupAPI.h"

#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/HostEndpoint.h"

#include <algorithm>

namespace tolvi {
namespace {

Json bodyOf(const HostReply& reply) {
    return reply.status == HostReply::ok ? Json::parse(reply.body).value_or(Json()) : Json();
}

} // namespace

std::optional<HostRequest> SetupAPI::request(std::string_view endpoint, std::string_view ticket) {
    return HostCall::get(endpoint, "/api/setup", ticket);
}

bool SetupAPI::shouldOpen(const HostReply& reply) {
    return bodyOf(reply)["autoOpen"].boolean() == true;
}

std::optional<HostRequest> HelperPermissionsAPI::request(std::string_view endpoint, std::string_view ticket) {
    return HostCall{.url = HostEndpoint::url(endpoint, "/api/setup/permissions"), .timeout = 10s}.request(ticket);
}

std::optional<bool> HelperPermissionsAPI::screen(const HostReply& reply) {
    const Json body = bodyOf(reply);
    const Json::Array& items = body["items"].items();
    if (!std::ranges::all_of(items, [](const Json& item) { return item.fields() != nullptr; })) return std::nullopt;
    const auto found = std::ranges::find_if(items, [](const Json& item) { return item["id"].string() == "screen"; });
    const auto status = found == items.end() ? std::nullopt : (*found)["status"].string();
    if (status != "granted" && status != "missing") return std::nullopt;
    return status == "granted";
}

} // namespace tolvi
