#include "TolviHostKit/Sharing/DropAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"
#include "TolviHostKit/Events/DropNotice.h"
#include "TolviHostKit/Wire/HostCall.h"

#include <fmt/core.h>

namespace tolvi::DropAPI {

std::optional<HostRequest> actionRequest(std::string_view endpoint, std::string_view id, Action action,
                                         std::string_view ticket) {
    if (!DropNotice::isID(id)) return std::nullopt;
    const std::string path = fmt::format("/api/drop/received/{}/{}", id, action == Action::open ? "open" : "reveal");
    return HostCall{.method = "POST", .url = HostEndpoint::url(endpoint, path), .timeout = 10s}.request(ticket);
}

std::optional<Refusal> check(bool isRegularFile, std::int64_t size) {
    if (!isRegularFile) return Refusal::notAFile;
    if (size < 0 || size > outboxMaxBytes) return Refusal::tooLarge;
    return std::nullopt;
}

std::optional<HostRequest> outboxRequest(std::string_view endpoint, std::string_view fileName, std::int64_t size,
                                         std::string_view ticket) {
    if (check(true, size)) return std::nullopt;
    constexpr std::size_t nameMax = 255;
    const std::string name = Url::percentEncoded(Text::prefix(Text::repaired(fileName), nameMax));
    const HostCall call{
        .method = "POST",
        .url = HostEndpoint::url(endpoint, fmt::format("/api/drop/outbox?name={}&size={}", name, size)),
        .headers = {{"Content-Type", "application/octet-stream"}, {"Content-Length", std::to_string(size)}},
        .timeout = 600s};
    return call.request(ticket);
}

} // namespace tolvi::DropAPI
