#pragma once

#include "TolviHostKit/Wire/HostEndpoint.h"

#include <array>
#include <set>

/// The address of the Studio page, and where its window may go. Addresses are judged by their raw text: a URL class
/// that repairs and decodes would hide what is being looked for.
namespace tolvi::StudioLink {

enum class Decision {
    allow,    ///< Load it in the window.
    external, ///< Hand it to the user's default application.
    cancel,
};

using Addresses = std::set<std::string, std::less<>>;

inline constexpr std::array<std::string_view, 5> screens{"dev", "layouts", "updates", "permissions", "account"};

using HostEndpoint::port;
/// A screen that is not one of `screens` is left out.
std::optional<std::string> url(std::string_view endpoint, std::string_view ticket, std::string_view screen = {});

/// No address of this computer but the Studio's own pages is loaded or handed on.
Decision decide(std::string_view address, int studioPort, const Addresses& ownAddresses);
bool isLocal(std::string_view host, const Addresses& ownAddresses);
bool isStudioPath(std::string_view address);

/// Numeric, in lower case and without zones. It asks the system each time.
Addresses interfaceAddresses();

} // namespace tolvi::StudioLink
