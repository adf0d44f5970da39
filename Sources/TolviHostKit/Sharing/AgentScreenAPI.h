#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

/// The user's hold on an agent that is using the screen.
namespace tolvi::AgentScreenAPI {

enum class Action { pause, resume, stop };

std::optional<HostRequest> controlRequest(std::string_view endpoint, Action action, std::string_view ticket);

} // namespace tolvi::AgentScreenAPI
