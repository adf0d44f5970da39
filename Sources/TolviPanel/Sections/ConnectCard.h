#pragma once

#include "TolviPanel/Sections/Section.h"

namespace tolvi {

/// The QR code, the PIN and the address: all that a phone needs to join.
Section* makeConnectCard(const QuickPanelActions& actions);

} // namespace tolvi
