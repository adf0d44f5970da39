#pragma once

#include "TolviCore/Terminals/PtyFrame.h"

#include <functional>

/// Blocking reads between descriptors and frames. Nothing is queued, so a slow reader slows the writer down.
namespace tolvi::PtyStreams {

/// Until the input ends or is broken, or `take` gives false.
void readFrames(int descriptor, const std::function<bool(const PtyFrame&)>& take);
/// What there is to read; nothing at the end.
std::optional<PtyFrame> readData(int descriptor);

} // namespace tolvi::PtyStreams
