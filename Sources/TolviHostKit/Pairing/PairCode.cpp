#include "TolviHostKit/Pairing/PairCode.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

#include <array>

namespace tolvi {
namespace {

constexpr Seconds refreshMargin = 30s;
constexpr Seconds shortestUse = 10s;

bool isToken(std::string_view text) {
    return WireText::isRun(text, 16, 64, [](char c) { return Ascii::isAlphanumeric(c) || c == '_' || c == '-'; });
}

bool isPairingLink(std::string_view text) {
    return text.starts_with("tolvi://pair?");
}

} // namespace

std::optional<PairCode::RemoteState> PairCode::remoteState() const {
    constexpr std::array states{"ready", "off", "signed-out", "offline", "unsupported"};
    return WireText::caseNamed<RemoteState>(remote.value_or(""), states);
}

Seconds PairCode::refreshAfter() const {
    return std::max(Seconds(static_cast<double>(expiresInMs) / 1000) - refreshMargin, shortestUse);
}

PairCodeFetch PairCodeFetch::classify(const HostReply& reply) {
    const int status = reply.status.value_or(0);
    if (status == HostReply::unauthorized || status == HostReply::forbidden) return {.outcome = Outcome::refused};
    const auto received = status == HostReply::ok ? PairCodeAPI::parse(reply.body) : std::nullopt;
    return {received ? Outcome::ok : Outcome::failed, received};
}

namespace PairCodeAPI {

std::optional<std::string> url(std::string_view endpoint) {
    return HostEndpoint::url(endpoint, "/api/pair-token");
}

std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket) {
    return HostCall{.method = "POST", .url = url(endpoint)}.request(ticket);
}

std::optional<PairCode> parse(std::string_view data) {
    const Json wire = Json::parse(data).value_or(Json());
    const auto token = WireText::matching(wire["token"], isToken);
    const std::int64_t expiresInMs = wire["expiresInMs"].wholeNumber().value_or(0);
    const auto name = wire["name"].string();
    const auto code = wire["code"].string();
    const auto link = WireText::matching(wire["url"], isPairingLink);
    if (!token || expiresInMs < 1 || !name || !code || (!link && !wire["url"].isNull())) return std::nullopt;

    const auto gen = wire["pairGen"].wholeNumber();
    return PairCode{*token, expiresInMs, *name, *code, link, wire["remote"].string(), gen >= 0 ? gen : std::nullopt};
}

} // namespace PairCodeAPI
} // namespace tolvi
