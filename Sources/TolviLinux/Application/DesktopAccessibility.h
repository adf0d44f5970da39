#pragma once

#include "TolviLinux/Apps/AppIdentities.h"
#include "TolviLinux/Privacy/AccessibleApps.h"
#include "TolviLinux/Services/Bus.h"
#include "TolviLinux/X11/XConnection.h"

#include <map>

namespace tolvi {

/// The desktop's accessibility switch, which the application keeps on, so that browsers started after it tell which
/// of their windows are private. A browser reads the switch only at its start: one started before stays silent, and
/// its windows stay hidden from the phone until it restarts. For the main thread.
class DesktopAccessibility {
public:
    /// Also when someone has turned it off since.
    void switchOn();
    /// The names of the browsers whose windows are hidden because they have not told, for longer than a browser
    /// takes to start. Asks the X server and the accessibility bus.
    std::vector<std::string> silentBrowsers();

private:
    Bus session_{Bus::Kind::session};
    AccessibleApps apps_;
    XConnection x_;
    AppIdentities identities_;
    std::map<std::int32_t, Seconds> silentSince_;
};

} // namespace tolvi
