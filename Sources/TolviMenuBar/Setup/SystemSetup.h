#pragma once

#include "TolviMenuBar/Setup/LaunchAtLogin.h"
#include "TolviMenuBar/Setup/Permissions.h"
#include "TolviMenuBar/Setup/Relauncher.h"
#include "TolviMenuBar/Shell/AppContext.h"

namespace tolvi {

/// How the application stands with the system. The popover and the Studio page read and change the same state.
struct SystemSetup {
    explicit SystemSetup(AppContext& context)
        : relauncher(context.bundle, context.platform.workspace(), context.quit), login(context.platform.loginItem()),
          permissions(context.platform.permissionSystem(), relauncher.canRelaunch()) {}

    Relauncher relauncher;
    LaunchAtLogin login;
    Permissions permissions;
};

} // namespace tolvi
