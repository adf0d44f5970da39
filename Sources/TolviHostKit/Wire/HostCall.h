#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviHostKit/Wire/HostEndpoint.h"
#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi {

/// The recipe that every request builder follows.
struct HostCall {
    static constexpr Seconds usualTimeout = 5s;

    std::string_view method = "GET";
    std::optional<std::string> url;
    std::optional<Json> body;
    std::vector<std::pair<std::string, std::string>> headers;
    Seconds timeout = usualTimeout;
    bool ignoresCache = false;
    bool isMarked = true; ///< Carries `X-Tolvi`.

    /// Nothing without a `url`.
    std::optional<HostRequest> request(std::string_view ticket) const;

    static std::optional<HostRequest> get(std::string_view endpoint, std::string_view path, std::string_view ticket);
    static std::optional<HostRequest> post(std::string_view endpoint, std::string_view path, Json body,
                                           std::string_view ticket, Seconds timeout = usualTimeout);
    /// The user's answer to a consent request. Nothing for a malformed id.
    static std::optional<HostRequest> answer(std::string_view endpoint, std::string_view path, std::string_view id,
                                             bool allow, std::optional<bool> remember, std::string_view ticket);
};

} // namespace tolvi
