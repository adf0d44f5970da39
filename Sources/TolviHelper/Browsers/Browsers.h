#pragma once

#include "TolviCore/Browsers/BrowserUrlPolicy.h"
#include "TolviPlatform/InstalledApps.h"
#include "TolviPlatform/Scripting.h"
#include "TolviPlatform/Windows.h"

namespace tolvi::Browsers {

/// Prints each browser once, the default first.
void list(InstalledApps& installed);
/// In the named browser, or else the default.
void openUrl(InstalledApps& installed, const std::string& url, const std::optional<std::string>& bundleId);

/// What the front browser window shows. Every failure is a report too.
BrowserUrlPolicy::Report frontUrl(Windows& windows, Apps& apps, Scripting& scripting);

} // namespace tolvi::Browsers
