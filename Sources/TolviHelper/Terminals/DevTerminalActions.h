#pragma once

#include "TolviCore/Terminals/TerminalRequests.h"
#include "TolviPlatform/TerminalApps.h"

/// Both print the terminal app's process id.
namespace tolvi::DevTerminalActions {

void open(TerminalApps& terminals, const DevTerminal::OpenRequest& request);
/// Brings forward the app that the process runs in, or else the one that shows its terminal.
void focus(TerminalApps& terminals, Apps& apps, const DevTerminal::FocusRequest& request);

} // namespace tolvi::DevTerminalActions
