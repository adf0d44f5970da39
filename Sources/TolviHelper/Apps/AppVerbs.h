#pragma once

#include "TolviCore/Apps/AppTarget.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/InstalledApps.h"

namespace tolvi::AppVerbs {

void installed(InstalledApps& installedApps);
void launch(InstalledApps& installedApps, const Path& bundle);
void icon(InstalledApps& installedApps, ImageCodec& codec, const Path& bundle);

void running(Apps& apps);
/// Asks, and does not wait: the app may have a question for its user.
void close(Apps& apps, const AppTarget& request);
void forceQuit(Apps& apps, InstalledApps& installedApps, const AppTarget& request);

/// The start time as replies give it and requests repeat it; empty when it cannot be read.
std::string started(Apps& apps, Pid pid);
/// Ends the verb unless `app` is still the one that the host named.
void requireIdentity(Apps& apps, const AppTarget& target, const RunningApp& app);
[[noreturn]] void refuseProtected();

} // namespace tolvi::AppVerbs
