#pragma once

#include "TolviCore/Terminals/TerminalRequests.h"

namespace tolvi::PtyAttachActions {

/// Joins the terminal that this runs in to the host's session, until either ends. The probe prints where tickets go.
void run(const PtyAttach::Request& request);

} // namespace tolvi::PtyAttachActions
