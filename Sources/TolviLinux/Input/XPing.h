#pragma once

#include <atomic>

namespace tolvi {

/// Waits, within a bound, until the client of the active window has handled the events that were sent to it so far;
/// once `isCut`, within a much shorter one.
void awaitActiveWindow(const std::atomic<bool>& isCut);

} // namespace tolvi
