#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

Section* makeArrangeControls(const QuickPanelActions& actions);
Section* makeMosaicControls(const QuickPanelActions& actions);

} // namespace tolvi
