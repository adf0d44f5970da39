#include "TolviHostKit/Sharing/TermAPI.h"

#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::TermAPI {

bool isID(std::string_view text) {
    return WireText::isID(text);
}

bool isCode(std::string_view text) {
    return WireText::isDeviceCode(text);
}

std::optional<HostRequest> answerRequest(std::string_view endpoint, const HostEvent::TermAsk& ask, Answer answer,
                                         std::string_view ticket) {
    if (!isID(ask.id) || !isCode(ask.code)) return std::nullopt;
    Json body = Json::object({{"id", ask.id}, {"code", ask.code}});
    if (answer == Answer::deny) return HostCall::post(endpoint, "/api/term/devices/deny", body, ticket);
    body.set(answer == Answer::full ? "full" : "once", true);
    if (ask.shell) body.set("shell", true);
    return HostCall::post(endpoint, "/api/term/devices/approve", body, ticket);
}

std::optional<HostRequest> disconnectAllRequest(std::string_view endpoint, std::string_view ticket) {
    return HostCall::post(endpoint, "/api/term/disconnect-all", Json::object(), ticket);
}

} // namespace tolvi::TermAPI
