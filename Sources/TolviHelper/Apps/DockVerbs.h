#pragma once

#include "TolviCore/Apps/DockReports.h"
#include "TolviPlatform/Dock.h"
#include "TolviPlatform/InstalledApps.h"
#include "TolviPlatform/Preferences.h"

namespace tolvi::DockVerbs {

void contents(Preferences& preferences);

/// Through the Dock's own switch where that works, else through its stored preference and a restart.
DockAutohideReport autohide(Dock& dock, Apps& apps, Preferences& preferences, DockAutohideRequest request);

/// Never fails: the report says what could not be read.
DockBadgeReport badges(bool isTrusted, Dock& dock, Apps& apps, InstalledApps& installedApps);

} // namespace tolvi::DockVerbs
