#pragma once

#include "TolviBase/Values/Geometry.h"
#include "TolviLinux/X11/XConnection.h"

namespace tolvi {

/// Where desktop coordinates start, on the root window: the corner of the primary monitor, or else of the first.
Point desktopOrigin(XConnection& x);

} // namespace tolvi
