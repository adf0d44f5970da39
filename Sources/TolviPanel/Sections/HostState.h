#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

// What stands in for the host's sections while it does not run.
Section* makeStartingRow();
Section* makeRestartButton(const QuickPanelActions& actions);

} // namespace tolvi
