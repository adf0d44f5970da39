#pragma once

namespace tolvi {

/// Waits, within a bound, until the client of the active window has handled the events that were sent to it so far.
void awaitActiveWindow();

} // namespace tolvi
