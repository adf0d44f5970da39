#pragma once

#include "TolviPanel/QuickPanel/QuickPanelModel.h"

namespace tolvi {
struct AppContext;
struct SystemSetup;
} // namespace tolvi

namespace tolvi::PopoverModel {

/// The host's state, the pairing code, the permissions and the look. The popover adds what it holds itself.
QuickPanelModel gather(AppContext& context, SystemSetup& setup);

} // namespace tolvi::PopoverModel
