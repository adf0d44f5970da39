#pragma once

#include "TolviScreen/Protocol/VideoConfig.h"
#include "TolviScreen/Protocol/VideoFrame.h"

/// A Matroska file of one H.264 track, written from front to back. It needs no ending, so it plays wherever it was cut.
namespace tolvi::Matroska {

/// Nothing unless the configuration holds one sequence and one picture parameter set.
std::optional<Bytes> head(const VideoConfig& config);
Bytes cluster(const VideoFrame& frame, std::uint64_t timeMs);

} // namespace tolvi::Matroska
