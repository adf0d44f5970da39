#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

// Each reports something that a phone has going on this computer, and offers one action.
Section* makeListenRow(const QuickPanelActions& actions);
Section* makeScreenRow(const QuickPanelActions& actions);
Section* makeAgentsRow(const QuickPanelActions& actions);

} // namespace tolvi
