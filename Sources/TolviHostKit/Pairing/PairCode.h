#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi {

/// What a phone pairs with: a code to type and a link to scan.
struct PairCode {
    enum class RemoteState { ready, off, signedOut, offline, unsupported };

    std::string token;
    std::int64_t expiresInMs = 0;
    std::string name;
    std::string code;
    std::optional<std::string> url;
    std::optional<std::string> remote;
    std::optional<std::int64_t> pairGen;

    std::optional<RemoteState> remoteState() const;
    /// 30 s before it expires, and no sooner than 10 s after it was fetched.
    Seconds refreshAfter() const;

    bool operator==(const PairCode&) const = default;
};

/// The outcome of one request for a code.
struct PairCodeFetch {
    enum class Outcome { ok, refused, failed };

    Outcome outcome = Outcome::failed;
    std::optional<PairCode> code; ///< Present exactly when `ok`.

    static PairCodeFetch classify(const HostReply& reply);
    /// A first attempt (0) whose ticket was refused is repeated before it counts as a failure.
    bool retryNow(int attempt) const { return outcome == Outcome::refused && attempt == 0; }

    bool operator==(const PairCodeFetch&) const = default;
};

namespace PairCodeAPI {

std::optional<std::string> url(std::string_view endpoint);
std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);
std::optional<PairCode> parse(std::string_view data);

} // namespace PairCodeAPI
} // namespace tolvi
