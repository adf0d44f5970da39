#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

Section* makeFooter(const QuickPanelActions& actions);

} // namespace tolvi
