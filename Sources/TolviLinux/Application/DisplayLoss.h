#pragma once

#include <functional>

namespace tolvi::DisplayLoss {

/// The toolkit ends the process in ways of its own when the display breaks off: while it connects, with an abort or a
/// crash after lines of its own; later with `exit`, after a line of its own and, from Xlib, two more. This makes each
/// way one line and a status: that of a missing display while the application starts, 1 after. Before the application
/// object.
void watch();
/// Once the application is made, before its own crash handlers. The toolkit's words held back meanwhile are said
/// now, and a display that breaks off from now on calls `beforeLeaving` from any thread, then ends the process.
void started(std::function<void()> beforeLeaving);

} // namespace tolvi::DisplayLoss
