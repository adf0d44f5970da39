#pragma once

#include "TolviRelease/UpdateKeys.h"

namespace tolvi {

/// Whose releases a build accepts. It is fixed by build options, never by a setting or the environment.
struct ReleaseSetup {
    UpdateKeys trusted; ///< With none, the build does not update itself.
    std::string releaseTeam;
    std::string downloadHost;
    std::string webSite;

    static ReleaseSetup ofThisBuild();
};

} // namespace tolvi
