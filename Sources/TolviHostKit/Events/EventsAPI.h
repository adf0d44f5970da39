#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi::EventsAPI {

std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);

} // namespace tolvi::EventsAPI
