#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

/// How the phones are joined right now.
namespace tolvi::LinksAPI {

/// A longer round trip is no measurement.
inline constexpr int rttMsMax = 60'000;

enum class Transport { cable, wifi, remote, local };

struct Link {
    Transport transport = Transport::wifi;
    std::optional<int> rttMs;

    bool operator==(const Link&) const = default;
};

std::optional<std::string> url(std::string_view endpoint);
std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);
std::optional<std::vector<Link>> parse(std::string_view data);
Transport transport(std::optional<std::string_view> via);

} // namespace tolvi::LinksAPI
