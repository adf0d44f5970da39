#include "TolviHostKit/Wire/HostCall.h"

#include "TolviHostKit/Studio/StudioTicket.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi {

std::optional<HostRequest> HostCall::request(std::string_view ticket) const {
    if (!url) return std::nullopt;
    HostRequest result{.method = std::string(method), .url = *url, .timeout = timeout, .ignoresCache = ignoresCache};
    if (isMarked) result.headers.emplace_back("X-Tolvi", "1");
    result.headers.insert(result.headers.end(), headers.begin(), headers.end());
    if (body) {
        result.headers.emplace_back("Content-Type", "application/json");
        result.body = body->text();
    }
    StudioTicket::authorize(result, ticket);
    return result;
}

std::optional<HostRequest> HostCall::get(std::string_view endpoint, std::string_view path, std::string_view ticket) {
    return HostCall{.url = HostEndpoint::url(endpoint, path)}.request(ticket);
}

std::optional<HostRequest> HostCall::post(std::string_view endpoint, std::string_view path, Json body,
                                          std::string_view ticket, Seconds timeout) {
    return HostCall{
        .method = "POST", .url = HostEndpoint::url(endpoint, path), .body = std::move(body), .timeout = timeout}
        .request(ticket);
}

std::optional<HostRequest> HostCall::answer(std::string_view endpoint, std::string_view path, std::string_view id,
                                            bool allow, std::optional<bool> remember, std::string_view ticket) {
    if (!WireText::isID(id)) return std::nullopt;
    return post(endpoint, path, Json::object({{"id", id}, {"allow", allow}, {"remember", remember}}), ticket);
}

} // namespace tolvi
