#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

/// A count of the permissions that are missing, which unfolds into a row for each.
Section* makePermissionsRow(DesktopPreferences& preferences, bool expanded);

} // namespace tolvi
