#include "TolviHostKit/Events/EventsAPI.h"

#include "TolviHostKit/Wire/HostCall.h"

namespace tolvi::EventsAPI {

std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket) {
    const HostCall call{.url = HostEndpoint::url(endpoint, "/api/events"),
                        .headers = {{"Accept", "text/event-stream"}, {"X-Tolvi", "1"}},
                        .timeout = 24h,
                        .ignoresCache = true,
                        .isMarked = false};
    return call.request(ticket);
}

} // namespace tolvi::EventsAPI
