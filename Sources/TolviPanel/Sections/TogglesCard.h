#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

Section* makeTogglesCard(const QuickPanelActions& actions, DesktopPreferences& preferences);

} // namespace tolvi
