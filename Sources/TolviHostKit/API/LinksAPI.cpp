#include "TolviHostKit/API/LinksAPI.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireShape.h"

namespace tolvi::LinksAPI {
namespace {

constexpr std::size_t linksMax = 8;

Link link(const Json& wire) {
    Link result{.transport = transport(wire["via"].string())};
    if (const double ms = wire["rttMs"].number().value_or(-1); ms >= 0 && ms <= rttMsMax)
        result.rttMs = roundedCast<int>(ms);
    return result;
}

} // namespace

std::optional<std::string> url(std::string_view endpoint) {
    return HostEndpoint::url(endpoint, "/api/links");
}

std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket) {
    return HostCall{.url = url(endpoint), .timeout = 3s, .ignoresCache = true, .isMarked = false}.request(ticket);
}

std::optional<std::vector<Link>> parse(std::string_view data) {
    using enum WireShape::Type;
    const WireShape shape{{"links", objects, {{"via", text}, {"rttMs", number}, {"since", number}}}};
    const Json wire = shape.parse(data).value_or(Json());
    if (!wire["links"].array()) return std::nullopt;
    std::vector<Link> links;
    for (const Json& item : wire["links"].items()) {
        if (links.size() < linksMax) links.push_back(link(item));
    }
    return links;
}

Transport transport(std::optional<std::string_view> via) {
    if (via == "usb") return Transport::cable;
    if (via == "remote") return Transport::remote;
    return via == "loopback" ? Transport::local : Transport::wifi;
}

} // namespace tolvi::LinksAPI
