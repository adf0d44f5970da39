#pragma once

#include "TolviHostKit/Setup/MacPermission.h"

namespace tolvi::PermissionRequester {

using Completion = std::function<void(const PermissionOutcome&)>;

/// Checks, then prompts, then opens the settings pane, as far as is needed. `stale` says that the application may
/// record the screen and the helper may not, which no prompt can mend.
void request(MacPermission permission, PermissionSystem& system, bool stale, const Completion& done);

} // namespace tolvi::PermissionRequester
