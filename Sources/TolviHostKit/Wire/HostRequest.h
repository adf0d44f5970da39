#pragma once

#include "TolviBase/System/Clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvi {

/// An HTTP request to the host, as a value. Whatever makes one takes the endpoint as the banner gave it and a ticket,
/// empty when there is none, and gives nothing for an unusable endpoint or argument.
struct HostRequest {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    Seconds timeout{}; ///< The longest silence, not the longest transfer.
    bool ignoresCache = false;

    bool operator==(const HostRequest&) const = default;
};

struct HostReply {
    static constexpr int ok = 200;
    static constexpr int unauthorized = 401;
    static constexpr int forbidden = 403;
    static constexpr int notFound = 404;
    /// A longer body is no answer: none of the host's replies comes near it.
    static constexpr std::int64_t maxBody = 1 << 20;

    std::optional<int> status; ///< Absent when no whole answer came.
    std::string body;

    bool operator==(const HostReply&) const = default;
};

} // namespace tolvi
