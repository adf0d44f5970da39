#include "TolviHostKit/Wire/HostEndpoint.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Url.h"

#include <cstdint>

#include <fmt/core.h>

namespace tolvi::HostEndpoint {

std::optional<int> port(std::string_view endpoint) {
    const auto parts = Url::parse(endpoint);
    if (!parts || parts->host.value_or("").empty()) return std::nullopt;
    if (parts->port.value_or("").empty()) return defaultPort;
    return parseDigits<std::uint16_t>(*parts->port);
}

std::optional<std::string> url(std::string_view endpoint, std::string_view path) {
    const auto number = port(endpoint);
    if (!number) return std::nullopt;
    return fmt::format("http://{}:{}{}", loopback, *number, path);
}

} // namespace tolvi::HostEndpoint
