#include "TolviHostKit/Sharing/AgentScreenAPI.h"

#include "TolviHostKit/Wire/HostCall.h"

#include <array>

namespace tolvi::AgentScreenAPI {

std::optional<HostRequest> controlRequest(std::string_view endpoint, Action action, std::string_view ticket) {
    constexpr std::array words{"pause", "resume", "stop"};
    const Json body = Json::object({{"action", words[static_cast<std::size_t>(action)]}});
    return HostCall::post(endpoint, "/api/agent-screen/control", body, ticket);
}

} // namespace tolvi::AgentScreenAPI
