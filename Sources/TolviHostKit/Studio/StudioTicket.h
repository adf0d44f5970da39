#pragma once

#include "TolviHostKit/Studio/SecureRandom.h"
#include "TolviHostKit/Wire/HostRequest.h"

/// A ticket, "<time>.<nonce>.<mac>", proves to the host that its sender knows the launch's secret.
namespace tolvi::StudioTicket {

inline constexpr std::string_view header = "X-Tolvi-Ticket";
/// The scheme's version tag, which the host must share.
inline constexpr std::string_view prefix = "tolvi-studio-v1";

/// `now` counts from 1970.
std::string mint(std::string_view secret, Seconds now, std::optional<std::string> nonce = std::nullopt,
                 const SecureRandom::Source& random = SecureRandom::system);
std::string mac(std::string_view secret, std::string_view time36, std::string_view nonce);
/// An empty ticket adds no header.
void authorize(HostRequest& request, std::string_view ticket);

} // namespace tolvi::StudioTicket
