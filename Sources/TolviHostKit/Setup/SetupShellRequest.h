#pragma once

#include "TolviHostKit/Setup/MacPermission.h"

namespace tolvi {

/// A message of the Studio page to the application.
struct SetupShellRequest {
    enum class Op { login, permissions, request, secrets, state, openLoginItems, move, relaunch };

    Op op = Op::state;
    // Each belongs to one of the first four, in their order.
    bool enabled = false;
    std::optional<bool> helperScreen;
    MacPermission permission = MacPermission::accessibility;
    bool visible = false;

    static std::optional<SetupShellRequest> parse(const Json& body);

    bool operator==(const SetupShellRequest&) const = default;
};

} // namespace tolvi
