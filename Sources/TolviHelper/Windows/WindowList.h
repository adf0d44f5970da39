#pragma once

#include "TolviCore/Windows/WindowArgs.h"
#include "TolviCore/Windows/WindowRecord.h"

namespace tolvi::WindowList {

/// Front to back, then the minimized ones. It applies no privacy rule: only pixels are private, not titles.
std::vector<WindowRecord> list(Windows& windows, Apps& apps);
void focus(Windows& windows, Apps& apps, WindowRequest request);
void close(Windows& windows, WindowRequest request);

/// Ends the verb without the Accessibility permission, and when that app has no such window.
WindowFacts resolve(Windows& windows, WindowRequest request);

} // namespace tolvi::WindowList
