#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Only the port of the address that the host announces counts: every request goes to the loopback address.
namespace tolvi::HostEndpoint {

inline constexpr int defaultPort = 8620;
inline constexpr std::string_view loopback = "127.0.0.1";

/// Nothing for a text that is no URL with a host.
std::optional<int> port(std::string_view endpoint);
/// `path` is appended as it is.
std::optional<std::string> url(std::string_view endpoint, std::string_view path);

} // namespace tolvi::HostEndpoint
