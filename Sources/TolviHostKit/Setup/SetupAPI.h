#pragma once

#include "TolviHostKit/Wire/HostRequest.h"

namespace tolvi {

/// Whether the host wants its first-launch setup shown.
namespace SetupAPI {
std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);
bool shouldOpen(const HostReply& reply);
} // namespace SetupAPI

/// The helper's own permissions, as the host sees them.
namespace HelperPermissionsAPI {
std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket);
/// Whether it may record the screen; nothing when the reply does not say.
std::optional<bool> screen(const HostReply& reply);
} // namespace HelperPermissionsAPI

} // namespace tolvi
