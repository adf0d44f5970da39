#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

/// The pairing link as a QR code, or why there is none, on white in either appearance.
Section* makeQRBox(const QuickPanelActions& actions);

} // namespace tolvi
