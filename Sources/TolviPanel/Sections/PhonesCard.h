#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

// While the host runs, one of the two is shown.
Section* makeInviteCard();
Section* makePhonesCard(const QuickPanelActions& actions);

} // namespace tolvi
